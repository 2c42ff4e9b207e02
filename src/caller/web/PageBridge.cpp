// The C functions the page's script calls: starting the caller, and the presses, keys, typing
// and drawing that pass between the page and the caller.
#include <emscripten.h>

#include <memory>
#include <optional>
#include <string>

#include "caller/serverlink/ServerSettings.h"
#include "caller/web/TestHooks.h"
#include "caller/web/WebCaller.h"
#include "platform/web/WebPlatform.h"

namespace {

// The one run of the page: made by bankoStart and kept for the page's life, as main() keeps its
// services on the desktop.
std::unique_ptr<banko::WebPlatform> platform;
std::unique_ptr<banko::WebCaller> caller;
// The tree as the page last drew it.
std::string drawnTree;

}  // namespace

extern "C" {

// Starts the caller once: `origin` is the page's own (the game server serves the page, the
// posts and the hall's information page); `secret` is the hall's secret, or empty for the
// built-in one, which the server takes on its loopback only. The secret is never shown or logged.
EMSCRIPTEN_KEEPALIVE void bankoStart(const char* origin, const char* secret) {
    if (caller) return;
    const std::string base = origin;
    const std::string secretWord = *secret ? secret : banko::kDefaultSecretWord;
    platform = std::make_unique<banko::WebPlatform>(
        secretWord,
        banko::WebDeviceInfo{BANKO_VERSION, BANKO_BUILD, {{"Bankoplader.pdf", base + "/caller/Bankoplader.pdf"}}});
    banko::Services services = platform->services();
    banko::adjustServicesForTests(services);
    platform->speech.setLanguage(banko::languageTag(banko::languageOf(platform->device.languageCode())));
    caller =
        std::make_unique<banko::WebCaller>(services, banko::ServerConfig{base, base, secretWord}, &platform->animator);
    caller->start();
}

// A touch or click on the button with that tag.
EMSCRIPTEN_KEEPALIVE void bankoPress(int tag) {
    if (caller) caller->press(tag);
}

// A key of the table of buttons, as its character code (32 the space bar, 27 Esc, 13 Enter, 8
// Backspace, 48 to 57 the digits, 65 to 90 the letters); 1 when it pressed a button.
EMSCRIPTEN_KEEPALIVE int bankoPressKey(int key) {
    return caller && key > 0 && key < 128 && caller->pressKey(static_cast<char>(key)) ? 1 : 0;
}

// The text of the field with that id (a whole number below 2^53, as the tree named it).
EMSCRIPTEN_KEEPALIVE int bankoSetFieldText(double id, const char* text) {
    return caller && id >= 1 && caller->setFieldText(static_cast<uint64_t>(id), text) ? 1 : 0;
}

// The view tree as it stands, valid until the next call into the caller; "null" before the start.
// `toDraw` asks for it to be drawn: the empty text when the page drew it as it stands already.
EMSCRIPTEN_KEEPALIVE const char* bankoViewTree(int toDraw) {
    if (!caller) return "null";
    const std::string& tree = caller->viewTree();
    if (!toDraw) return tree.c_str();
    if (tree == drawnTree) return "";
    drawnTree = tree;
    return drawnTree.c_str();
}

}  // extern "C"
