// The hall's information page, opened in the platform's browser.
#pragma once

#include <string>

#include "platform/Browser.h"

namespace banko {

class InfoPage {
public:
    // `siteBaseUrl`: the hall's site, with no trailing slash.
    InfoPage(Browser& browser, std::string siteBaseUrl);

    // Opens "/Kuglesalen/Kuglesalen.html" on the hall's site when a browser can open it.
    void openInfoPage();

private:
    Browser& browser;
    std::string siteBaseUrl;
};

}  // namespace banko
