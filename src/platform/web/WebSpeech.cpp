// Handing texts to the page's speech.
#include "platform/web/WebSpeech.h"

#include <emscripten.h>

namespace banko {

namespace {

EM_JS(void, bankoSpeak, (const char* text, const char* language),
      { Module.platform.speech.speak(UTF8ToString(text), UTF8ToString(language)); });

}  // namespace

void WebSpeech::speak(const std::string& text) { bankoSpeak(text.c_str(), languageCode.c_str()); }

}  // namespace banko
