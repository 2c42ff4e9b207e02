// The hall's information page, opened in the platform's browser.
#pragma once

#include "caller/serverlink/ServerConfig.h"
#include "platform/Browser.h"

namespace banko {

class InfoPage {
public:
    InfoPage(Browser& browser, const ServerConfig& config);

    // Opens "/Kuglesalen/Kuglesalen.html" on the hall's site when a browser can open it.
    void openInfoPage();

private:
    Browser& browser;
    const ServerConfig& config;
};

}  // namespace banko
