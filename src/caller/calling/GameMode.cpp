// Stepping through the game modes and showing the mode in the texts.
#include "caller/calling/GameMode.h"

#include <string>

#include "caller/calling/StatusTexts.h"
#include "caller/screen/TextTable.h"

namespace banko {

namespace {

constexpr int64_t fullBoard = 3;

}  // namespace

GameMode::GameMode(GameState& g, ServerLink& link) : g(g), link(link) {}

void GameMode::nextGameMode(Button& modeButton) {
    if (g.intGameMode >= fullBoard) {
        g.intGameMode = 0;
        g.strModeStatus.clear();
        g.strModeInfo.clear();
    } else {
        g.intGameMode += 1;
        const auto phrase = static_cast<size_t>(g.intGameMode - 1);
        g.strModeStatus = g.arrText[text::modeStatusOneRow + phrase];
        g.strModeInfo = g.arrText[text::modeInfoOneRow + phrase];
    }
    modeButton.imageName = "Message" + std::to_string(g.intGameMode);

    if (g.boolRunning) {
        showRunningTexts(g);
    } else if (g.arrAllNumbers.size() < 90) {
        showPausedTexts(g);
    } else {
        g.strStatusText = g.arrText[text::newGameReady];
        g.strInfoText = g.arrText[text::newGameReady];
    }
    link.postGameUpdate(link.currentRecord());
}

}  // namespace banko
