// The game mode: what the players play for (one row, two rows, a full board), shown in the texts.
#pragma once

#include "caller/serverlink/ServerLink.h"
#include "caller/state/GameState.h"
#include "caller/state/TextState.h"
#include "platform/ViewTree.h"

namespace banko {

// Main thread only.
class GameMode {
public:
    GameMode(GameState& game, const TextState& texts, ServerLink& link);

    // The game mode button: the next mode (after the full board, none), its phrases in the
    // status and info texts, the button's image, and the update posted. Before the first
    // draw of a game the ready text stays.
    void nextGameMode(Button& modeButton);

private:
    GameState& game;
    const TextState& texts;
    ServerLink& link;
};

}  // namespace banko
