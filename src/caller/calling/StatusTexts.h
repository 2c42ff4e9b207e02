// The status and info texts of a running and of a paused game: the base text, one blank and
// the game mode's phrase.
#pragma once

#include "caller/app/GameState.h"

namespace banko {

void showRunningTexts(GameState& g);
void showPausedTexts(GameState& g);

}  // namespace banko
