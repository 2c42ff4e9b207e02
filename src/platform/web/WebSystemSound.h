// The caller's click through Web Audio.
#pragma once

#include "platform/Audio.h"

namespace banko {

// Every sound number plays the same short click, which is the only one the caller uses (1100).
// Silent until the page has been touched once, as browsers want.
class WebSystemSound : public SystemSound {
public:
    void play(int soundId) override;
};

}  // namespace banko
