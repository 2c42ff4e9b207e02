// Opening web addresses in the desktop's browser.
#pragma once

#include <functional>

#include "platform/Browser.h"

namespace banko {

// Whether `url` is a well-formed http or https address with a host.
bool isWebAddress(const std::string& url);

// Hands web addresses to the desktop (QDesktopServices). The desktop can open them when the
// platform is a real one (not offscreen or minimal) and it has an opener: $BROWSER, or a
// launcher such as xdg-open.
// REQUIRES: main thread, a QGuiApplication.
class QtBrowser : public Browser {
public:
    QtBrowser();
    bool canOpen(const std::string& url) override;
    void open(const std::string& url) override;

private:
    bool desktopCanOpen_ = false;
};

}  // namespace banko
