// Speech through the browser's speechSynthesis.
#pragma once

#include <string>
#include <utility>

#include "platform/Audio.h"

namespace banko {

// Speaks with a voice of the language the texts are in, which the page chooses from its code
// ("da", "nb", "en"); the browser queues the texts and speaks them in order. A browser without
// speech, or one that has not been touched yet, stays silent.
class WebSpeech : public Speech {
public:
    void speak(const std::string& text) override;
    // The language of the texts from now on; Danish until set.
    void setLanguage(std::string code) { languageCode = std::move(code); }

private:
    std::string languageCode = "da";
};

}  // namespace banko
