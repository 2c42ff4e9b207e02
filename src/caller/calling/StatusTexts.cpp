// The texts of a running and of a paused game.
#include "caller/calling/StatusTexts.h"

#include "caller/screen/TextTable.h"

namespace banko {

void showRunningTexts(GameState& game, const TextState& texts) {
    game.strStatusText = texts.arrText[text::gameRunning] + " " + game.strModeStatus;
    game.strInfoText = texts.arrText[text::gameRunning] + " " + game.strModeInfo;
}

void showPausedTexts(GameState& game, const TextState& texts) {
    game.strStatusText = texts.arrText[text::pausedStatus] + " " + game.strModeStatus;
    game.strInfoText = texts.arrText[text::pause] + " " + game.strModeInfo;
}

}  // namespace banko
