// New tabs for web addresses.
#include "platform/web/WebBrowser.h"

#include <emscripten.h>

namespace banko {

namespace {

EM_JS(void, bankoOpenTab, (const char* url), { window.open(UTF8ToString(url), '_blank', 'noopener'); });

}  // namespace

bool WebBrowser::canOpen(const std::string& url) { return url.starts_with("https://") || url.starts_with("http://"); }

void WebBrowser::open(const std::string& url) {
    // open repeats canOpen, so any other address is silently dropped.
    if (canOpen(url)) bankoOpenTab(url.c_str());
}

}  // namespace banko
