// Speech synthesis with libespeak-ng.
#include "platform/qt/EspeakSynthesizer.h"

#include <espeak-ng/speak_lib.h>

#include <cstring>
#include <mutex>

namespace banko {
namespace {

std::mutex engineMutex;
int engineSampleRate = 0;  // 0: not tried yet; -1: failed
std::string engineVoice;

// Appends each block of samples to the clip that the synthesis call passed as user data.
int collectSamples(short* wav, int count, espeak_EVENT* events) {
    if (wav == nullptr || count <= 0 || events == nullptr) return 0;
    auto* clip = static_cast<PcmClip*>(events->user_data);
    if (clip != nullptr) clip->samples.insert(clip->samples.end(), wav, wav + count);
    return 0;
}

// REQUIRES: engineMutex held.
bool ensureEngine() {
    if (engineSampleRate == 0) {
        // Synchronous: espeak_Synth returns when the whole text is in our buffer, no
        // thread or audio device of espeak's own is involved.
        const int rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 200, nullptr, 0);
        engineSampleRate = rate > 0 ? rate : -1;
        if (engineSampleRate > 0) espeak_SetSynthCallback(collectSamples);
    }
    return engineSampleRate > 0;
}

// REQUIRES: engineMutex held, engine up.
bool selectVoice(const std::string& voice) {
    if (voice == engineVoice) return true;
    espeak_VOICE spec;
    std::memset(&spec, 0, sizeof spec);
    spec.languages = voice.c_str();
    if (espeak_SetVoiceByProperties(&spec) != EE_OK) return false;
    engineVoice = voice;
    return true;
}

}  // namespace

std::string espeakVoiceFor(const std::string& languageCode) {
    if (languageCode == "nb" || languageCode == "en") return languageCode;
    return "da";
}

EspeakSynthesizer::EspeakSynthesizer(std::string voice) : voice_(std::move(voice)) {}

bool EspeakSynthesizer::available() const {
    const std::lock_guard lock(engineMutex);
    return ensureEngine();
}

PcmClip EspeakSynthesizer::synthesize(const std::string& text) {
    const std::lock_guard lock(engineMutex);
    PcmClip clip;
    if (!ensureEngine() || !selectVoice(voice_)) return clip;
    clip.sampleRate = engineSampleRate;
    espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, &clip);
    return clip;
}

}  // namespace banko
