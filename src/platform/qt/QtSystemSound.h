// System sounds of our own, played through the same sink as speech.
#pragma once

#include <memory>

#include "platform/Audio.h"
#include "platform/qt/Pcm.h"

namespace banko {

// The click for sound 1100: a short decaying tone burst, made here rather than loaded.
PcmClip clickClip();

// Plays sound 1100 as the click; other numbers are not ours and play nothing.
// Returns at once; any thread.
class QtSystemSound : public SystemSound {
public:
    explicit QtSystemSound(std::shared_ptr<PcmSink> sink);
    void play(int soundId) override;

private:
    std::shared_ptr<PcmSink> sink_;
    PcmClip click_;
};

}  // namespace banko
