// Sound as plain samples, and the seams between making it and playing it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace banko {

// Mono 16-bit signed PCM.
struct PcmClip {
    int sampleRate = 22050;
    std::vector<int16_t> samples;
};

// Takes finished clips and plays (or stores) them one after another, in the order given.
// `play` may be called from any thread and returns without waiting for the sound.
class PcmSink {
public:
    virtual ~PcmSink() = default;
    virtual void play(PcmClip clip) = 0;
};

// Turns a text into speech samples. Called on the speech worker thread only; it may take
// as long as synthesis takes.
class SpeechSynthesizer {
public:
    virtual ~SpeechSynthesizer() = default;
    virtual PcmClip synthesize(const std::string& text) = 0;
};

}  // namespace banko
