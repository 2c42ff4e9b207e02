// A sound sink that writes each clip to its own WAV file instead of playing it.
#include "platform/qt/WavFileSink.h"

#include <cstdio>
#include <fstream>

namespace banko {
namespace {

void putLe(std::ofstream& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xff));
}

}  // namespace

bool writeWavFile(const std::filesystem::path& path, const PcmClip& clip) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    const uint32_t dataBytes = static_cast<uint32_t>(clip.samples.size() * 2);
    const uint32_t rate = static_cast<uint32_t>(clip.sampleRate);
    out.write("RIFF", 4);
    putLe(out, 36 + dataBytes, 4);
    out.write("WAVEfmt ", 8);
    putLe(out, 16, 4);  // size of the format chunk
    putLe(out, 1, 2);   // PCM
    putLe(out, 1, 2);   // mono
    putLe(out, rate, 4);
    putLe(out, rate * 2, 4);  // bytes per second
    putLe(out, 2, 2);         // bytes per frame
    putLe(out, 16, 2);        // bits per sample
    out.write("data", 4);
    putLe(out, dataBytes, 4);
    for (int16_t s : clip.samples) putLe(out, static_cast<uint16_t>(s), 2);
    return static_cast<bool>(out.flush());
}

WavFileSink::WavFileSink(std::filesystem::path directory) : directory_(std::move(directory)) {}

void WavFileSink::play(PcmClip clip) {
    const std::lock_guard lock(mutex_);
    char name[32];
    std::snprintf(name, sizeof name, "utterance-%04d.wav", ++count_);
    const std::filesystem::path path = directory_ / name;
    if (writeWavFile(path, clip)) files_.push_back(path);
}

std::vector<std::filesystem::path> WavFileSink::files() const {
    const std::lock_guard lock(mutex_);
    return files_;
}

}  // namespace banko
