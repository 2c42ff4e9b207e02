// System sounds of our own, played through the same sink as speech.
#include "platform/qt/QtSystemSound.h"

#include <cmath>
#include <numbers>

namespace banko {

PcmClip clickClip() {
    // 25 ms at the speech rate: a 2.5 kHz tone under a fast exponential decay, with a
    // 1 ms attack so it starts without a pop.
    PcmClip clip;
    clip.sampleRate = 22050;
    const int count = clip.sampleRate * 25 / 1000;
    const int attack = clip.sampleRate / 1000;
    clip.samples.reserve(count);
    for (int i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / clip.sampleRate;
        const double envelope = std::min(1.0, static_cast<double>(i) / attack) * std::exp(-t / 0.006);
        const double tone = std::sin(2.0 * std::numbers::pi * 2500.0 * t);
        clip.samples.push_back(static_cast<int16_t>(std::lround(20000.0 * envelope * tone)));
    }
    return clip;
}

QtSystemSound::QtSystemSound(std::shared_ptr<PcmSink> sink) : sink_(std::move(sink)), click_(clickClip()) {}

void QtSystemSound::play(int soundId) {
    if (soundId == 1100) sink_->play(click_);
}

}  // namespace banko
