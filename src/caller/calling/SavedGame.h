// The saved game: the game number made once, and the pool and called numbers kept across launches.
#pragma once

#include "caller/state/GameState.h"
#include "platform/Random.h"
#include "platform/SettingsStore.h"

namespace banko {

// Main thread only. A failed write is not examined: the store keeps its last state and the
// game goes on in memory.
class SavedGame {
public:
    SavedGame(SettingsStore& defaults, Random& random, GameState& game);

    // Stores the called numbers and the pool in one durable step, so that a crash between
    // them can never leave a drawn number in both.
    void saveNumbers();
    // The game number as stored (a text); anything else is replaced by a new one, stored.
    void loadGameNumber();
    // The game number, then both lists as stored; a list missing or of another kind gives a
    // fresh game. Nothing is written back but a new game number.
    void restoreSavedGame();

private:
    SettingsStore& defaults;
    Random& random;
    GameState& game;
};

}  // namespace banko
