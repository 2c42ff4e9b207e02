// Measures of recorded sound: how long it is heard, and where each burst of it begins.
#include "SoundAnalysis.h"

#include <algorithm>
#include <cmath>

namespace banko::test {
namespace {

// Whether the sound is heard at each sample: the RMS of the window centred on it, so that
// the measure does not depend on where a sound falls against a grid of windows.
std::vector<bool> heardSamples(const std::vector<int16_t>& samples, int sampleRate) {
    const auto half = static_cast<size_t>(std::max(1.0, sampleRate * windowSeconds / 2));
    std::vector<double> energy(samples.size() + 1, 0.0);  // running sum of squares
    for (size_t i = 0; i < samples.size(); ++i)
        energy[i + 1] = energy[i] + static_cast<double>(samples[i]) * samples[i];
    std::vector<bool> heard(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) {
        const size_t from = i >= half ? i - half : 0;
        const size_t to = std::min(samples.size(), i + half);
        heard[i] = std::sqrt((energy[to] - energy[from]) / static_cast<double>(to - from)) > heardLevel;
    }
    return heard;
}

}  // namespace

std::vector<int16_t> channelOf(const std::vector<int16_t>& interleaved, int channels, int channel) {
    std::vector<int16_t> out;
    for (size_t i = static_cast<size_t>(channel); i < interleaved.size(); i += static_cast<size_t>(channels)) {
        out.push_back(interleaved[i]);
    }
    return out;
}

std::vector<int16_t> difference(const std::vector<int16_t>& a, const std::vector<int16_t>& b) {
    std::vector<int16_t> out(std::min(a.size(), b.size()));
    for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<int16_t>(std::clamp(a[i] - b[i], -32768, 32767));
    return out;
}

double heardSeconds(const std::vector<int16_t>& samples, int sampleRate) {
    const std::vector<bool> heard = heardSamples(samples, sampleRate);
    return static_cast<double>(std::count(heard.begin(), heard.end(), true)) / sampleRate;
}

std::vector<double> burstStarts(const std::vector<int16_t>& samples, int sampleRate, double quietSeconds) {
    const std::vector<bool> heard = heardSamples(samples, sampleRate);
    const auto quietSamples = static_cast<size_t>(std::ceil(quietSeconds * sampleRate));
    std::vector<double> starts;
    size_t quiet = quietSamples;
    for (size_t i = 0; i < heard.size(); ++i) {
        if (heard[i] && quiet >= quietSamples) starts.push_back(static_cast<double>(i) / sampleRate);
        quiet = heard[i] ? 0 : quiet + 1;
    }
    return starts;
}

}  // namespace banko::test
