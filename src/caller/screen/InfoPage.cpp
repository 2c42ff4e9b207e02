// Opening the hall's information page.
#include "caller/screen/InfoPage.h"

#include <string>

namespace banko {

InfoPage::InfoPage(Browser& browser, const ServerConfig& config) : browser(browser), config(config) {}

void InfoPage::openInfoPage() {
    const std::string url = config.siteBaseUrl + "/Kuglesalen/Kuglesalen.html";
    if (!browser.canOpen(url)) return;
    browser.open(url);
}

}  // namespace banko
