// The check board: a panel of the numbers 1 to 90 on which the called ones are marked.
#pragma once

#include "caller/screen/PanelFader.h"
#include "caller/screen/ScreenViews.h"
#include "caller/state/GameState.h"
#include "caller/state/PanelStates.h"
#include "caller/state/ScreenState.h"

namespace banko {

// Main thread only.
class CheckBoard {
public:
    CheckBoard(CheckBoardState& board, const ScreenGeometry& screen, const GameState& game, ScreenViews& views,
               PanelFader& fader);

    // The check board button: opens the board, or closes it when it is open or numbers are
    // being called (it is never opened then).
    void toggleCheckBoard();
    // A fresh, transparent board with its title and the numbers running down nine columns of ten.
    void buildCheckBoard();
    // Colours the labels on the screen whose text is a called number.
    void markCalledNumbers();
    void fadeInCheck();

private:
    CheckBoardState& board;
    const ScreenGeometry& screen;
    const GameState& game;
    ScreenViews& views;
    PanelFader& fader;
};

}  // namespace banko
