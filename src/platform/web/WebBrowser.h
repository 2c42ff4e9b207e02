// Opening a web address in a new tab of the browser.
#pragma once

#include "platform/Browser.h"

namespace banko {

// Opens http and https addresses only, in a new tab that cannot reach back into the caller's page.
class WebBrowser : public Browser {
public:
    bool canOpen(const std::string& url) override;
    void open(const std::string& url) override;
};

}  // namespace banko
