// The texts of a running and of a paused game.
#include "caller/calling/StatusTexts.h"

#include "caller/screen/TextTable.h"

namespace banko {

void showRunningTexts(GameState& g) {
    g.strStatusText = g.arrText[text::gameRunning] + " " + g.strModeStatus;
    g.strInfoText = g.arrText[text::gameRunning] + " " + g.strModeInfo;
}

void showPausedTexts(GameState& g) {
    g.strStatusText = g.arrText[text::pausedStatus] + " " + g.strModeStatus;
    g.strInfoText = g.arrText[text::pause] + " " + g.strModeInfo;
}

}  // namespace banko
