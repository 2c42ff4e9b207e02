// Stepping through the game modes and showing the mode in the texts.
#include "caller/calling/GameMode.h"

#include <string>

#include "caller/calling/StatusTexts.h"
#include "caller/screen/ButtonSpec.h"
#include "caller/screen/TextTable.h"

namespace banko {

namespace {

// Modes run 0 (none) to 3; 3 is the last step before the cycle wraps.
constexpr int64_t fullBoard = 3;

}  // namespace

GameMode::GameMode(GameState& game, const TextState& texts, ServerLink& link) : game(game), texts(texts), link(link) {}

void GameMode::nextGameMode(Button& modeButton) {
    // At 3 or above the mode wraps to 0 and both phrases are emptied.
    if (game.intGameMode >= fullBoard) {
        game.intGameMode = 0;
        game.strModeStatus.clear();
        game.strModeInfo.clear();
    } else {
        game.intGameMode += 1;
        // Mode n takes phrase n-1: mode 2 uses modeStatusOneRow + 1 and modeInfoOneRow + 1.
        const auto phrase = static_cast<size_t>(game.intGameMode - 1);
        game.strModeStatus = texts.arrText[text::modeStatusOneRow + phrase];
        game.strModeInfo = texts.arrText[text::modeInfoOneRow + phrase];
    }
    // The image index is the mode itself, so gameModes needs an entry for each mode from 0 to 3.
    modeButton.imageName = image::gameModes[static_cast<size_t>(game.intGameMode)];

    if (game.boolRunning) {
        showRunningTexts(game, texts);
    } else if (game.arrAllNumbers.size() < 90) {
        showPausedTexts(game, texts);
    } else {
        game.strStatusText = texts.arrText[text::newGameReady];
        game.strInfoText = texts.arrText[text::newGameReady];
    }
    // The update is posted in every branch, running or not.
    link.postGameUpdate(link.currentRecord());
}

}  // namespace banko
