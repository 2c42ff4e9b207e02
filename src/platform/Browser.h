// Opening a web address in the platform's browser.
#pragma once

#include <string>

namespace banko {

class Browser {
public:
    virtual ~Browser() = default;
    virtual bool canOpen(const std::string& url) = 0;
    // Opens the address in the platform's browser and returns at once.
    virtual void open(const std::string& url) = 0;
};

}  // namespace banko
