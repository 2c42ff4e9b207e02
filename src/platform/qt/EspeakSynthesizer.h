// Speech synthesis with libespeak-ng.
#pragma once

#include "platform/qt/Pcm.h"

namespace banko {

// The espeak-ng voice for a device language: "nb" and "en" have their own, every other
// language gets Danish, since the caller's texts are Danish then.
std::string espeakVoiceFor(const std::string& languageCode);

// Synthesizes with espeak-ng in one voice. espeak-ng keeps global state, so all instances
// share one engine, set up on first use and used under one lock; any thread may synthesize.
// When the engine or its data cannot be loaded, `available()` is false and every clip is
// empty.
class EspeakSynthesizer : public SpeechSynthesizer {
public:
    explicit EspeakSynthesizer(std::string voice);
    PcmClip synthesize(const std::string& text) override;

    bool available() const;
    const std::string& voice() const { return voice_; }

private:
    std::string voice_;
};

}  // namespace banko
