// The caller's voice: texts spoken in order through the one synthesizer, or a click when muted.
#pragma once

#include <cstdint>
#include <string>

#include "caller/state/GameState.h"
#include "caller/state/TextState.h"
#include "platform/Audio.h"
#include "platform/ViewTree.h"

namespace banko {

// Main thread only.
class Announcer {
public:
    Announcer(Speech& synth, SystemSound& sound, GameState& game, const TextState& texts);

    // Speaks the text whether speech is on or off.
    void speakText(const std::string& text);
    // Speaks the text while speech is on; plays the click (sound 1100) instead while it is off.
    void announce(const std::string& text);
    // A drawn number as it is announced, the number word and the number twice: "Nummer 17 . Nummer 17".
    std::string numberCallText(int64_t number) const;
    // The speech button: switches speech off or on, speaks the confirmation either way and
    // shows the new state on the button.
    void switchSpeech(Button& speechButton);

private:
    Speech& synth;
    SystemSound& sound;
    GameState& game;
    const TextState& texts;
};

}  // namespace banko
