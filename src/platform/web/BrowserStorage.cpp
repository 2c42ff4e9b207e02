// The settings text to and from the page's storage.
#include "platform/web/BrowserStorage.h"

#include <emscripten.h>

#include "platform/web/JsText.h"

namespace banko {

namespace {

// Returns 0 when the page has nothing saved, otherwise a text allocated in the module's heap that
// the caller must free.
EM_JS(char*, bankoSavedSettings, (), {
    const text = Module.platform.storage.saved();
    return text == null ? 0 : allocateUTF8(text);
});

EM_JS(int, bankoSaveSettings, (const char* text), { return Module.platform.storage.save(UTF8ToString(text)) ? 1 : 0; });

}  // namespace

// takeJsText frees the text; a null return becomes the empty string.
std::string savedSettingsText() { return takeJsText(bankoSavedSettings()).value_or(std::string()); }

bool saveSettingsText(const std::string& text) { return bankoSaveSettings(text.c_str()) != 0; }

}  // namespace banko
