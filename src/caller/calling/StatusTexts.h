// The status and info texts of a running and of a paused game: the base text, one blank and
// the game mode's phrase.
#pragma once

#include "caller/state/GameState.h"
#include "caller/state/TextState.h"

namespace banko {

void showRunningTexts(GameState& game, const TextState& texts);
void showPausedTexts(GameState& game, const TextState& texts);

}  // namespace banko
