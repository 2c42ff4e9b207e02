// Measures of recorded sound: how long it is heard, and where each burst of it begins.
#pragma once

#include <cstdint>
#include <vector>

namespace banko::test {

// Sound counts as heard where the RMS of the 2 ms around it is above this (about -50 dBFS);
// a null sink's silence is exact zeros, so nothing but the sound played reaches it.
constexpr double heardLevel = 100.0;
constexpr double windowSeconds = 0.002;

// One channel of interleaved samples.
std::vector<int16_t> channelOf(const std::vector<int16_t>& interleaved, int channels, int channel);

// The difference of two channels, sample by sample: what is in one and not the other.
std::vector<int16_t> difference(const std::vector<int16_t>& a, const std::vector<int16_t>& b);

// Seconds in which the sound is heard.
double heardSeconds(const std::vector<int16_t>& samples, int sampleRate);

// The times (seconds from the first sample) at which the sound becomes heard after at least
// `quietSeconds` of quiet (or from the start).
std::vector<double> burstStarts(const std::vector<int16_t>& samples, int sampleRate, double quietSeconds);

}  // namespace banko::test
