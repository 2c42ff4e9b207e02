// A sound sink that writes each clip to its own WAV file instead of playing it.
#pragma once

#include <filesystem>
#include <mutex>
#include <vector>

#include "platform/qt/Pcm.h"

namespace banko {

// Writes `clip` as a mono 16-bit PCM WAV file; false when the file could not be written.
bool writeWavFile(const std::filesystem::path& path, const PcmClip& clip);

// Writes clip n (from 1) to "<directory>/utterance-NNNN.wav", so a directory listing is in
// the order the clips came. For tests and for running without sound. Any thread.
class WavFileSink : public PcmSink {
public:
    explicit WavFileSink(std::filesystem::path directory);
    void play(PcmClip clip) override;

    // The files written so far, in order (failed writes are left out).
    std::vector<std::filesystem::path> files() const;

private:
    std::filesystem::path directory_;
    mutable std::mutex mutex_;
    int count_ = 0;
    std::vector<std::filesystem::path> files_;
};

}  // namespace banko
