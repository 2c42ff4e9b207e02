// Opening the hall's information page.
#include "caller/screen/InfoPage.h"

#include <utility>

namespace banko {

InfoPage::InfoPage(Browser& browser, std::string siteBaseUrl) : browser(browser), siteBaseUrl(std::move(siteBaseUrl)) {}

void InfoPage::openInfoPage() {
    // The base has no trailing slash, so the path brings its own. When the browser cannot open the
    // URL, nothing happens.
    const std::string url = siteBaseUrl + "/Kuglesalen/Kuglesalen.html";
    if (!browser.canOpen(url)) return;
    browser.open(url);
}

}  // namespace banko
