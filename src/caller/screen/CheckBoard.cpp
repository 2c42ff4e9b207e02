// Opening, building and marking the check board.
#include "caller/screen/CheckBoard.h"

#include <string>

#include "caller/screen/ViewTags.h"

namespace banko {

namespace {

// Called cells are coloured a brighter green than the board's own panel.
const Color kCalledNumberColor = Color::rgb255(100, 255, 100);
const Color kCheckBoardColor = Color::rgb255(150, 200, 150);

}  // namespace

CheckBoard::CheckBoard(CheckBoardState& board, const ScreenGeometry& screen, const GameState& game, ScreenViews& views,
                       PanelFader& fader)
    : board(board), screen(screen), game(game), views(views), fader(fader) {}

void CheckBoard::toggleCheckBoard() {
    // The closing path is also taken while numbers are called, so the board is never opened then.
    // The removal is guarded because the panel may never have been built.
    if (board.boolCheckShown || game.boolRunning) {
        if (board.viewCheck) board.viewCheck->removeFromSuperview();
        board.boolCheckShown = false;
        return;
    }
    // The order matters: the board is built before marking, since markCalledNumbers finds the
    // cells by tag and a cell not yet added is skipped.
    board.boolCheckShown = true;
    buildCheckBoard();
    fadeInCheck();
    markCalledNumbers();
}

void CheckBoard::buildCheckBoard() {
    const double w = screen.dblScreenWidth;
    const double h = screen.dblScreenHeight;
    const double size = screen.dblButtonSize;

    // The panel starts under the top strip at y 70 and ends 8 points above a band of button
    // height. A 375 by 667 screen with 80-point buttons gives a panel 373 by 509.
    board.viewCheck = views.addPanel(Rect{1, 70, w - 2, h - size - 70 - 8}, kCheckBoardColor);
    View* panel = board.viewCheck.get();

    views.makeLabel(tag::checkBoardTitle, "Check", panel, {1, 1, w - 2, 25}, 25);

    // The cells are a tenth of the width and an eleventh of the height below the 25-point title,
    // with nine columns and ten rows used. Each cell's origin is half a cell short of its column
    // or row multiple, so column 1 starts half a cell in.
    const double cellWidth = (w - 2) / 10;
    const double cellHeight = (h - size - 70 - 8 - 25) / 11;
    // The counter is reset so that it runs 1 to 90 down each column: column 1 holds 1 to 10 and
    // column 2 holds 11 to 20.
    board.intCheckCounter = 0;
    for (int column = 1; column <= 9; ++column) {
        for (int row = 1; row <= 10; ++row) {
            ++board.intCheckCounter;
            const int64_t n = board.intCheckCounter;
            views.makeLabel(
                tag::checkBoardCell(n), std::to_string(n), panel,
                {cellWidth * column - cellWidth / 2, cellHeight * row - cellHeight / 2 + 25, cellWidth, cellHeight},
                screen.dblFontSize);
        }
    }
}

void CheckBoard::markCalledNumbers() {
    if (game.arrUsedNumbers.empty()) return;
    // Every cell tag from 1 to 90 is tried; a cell that is not on the screen or has no text is
    // skipped. The comparison is on text, so "7" matches only the call 7.
    for (int tag = tag::checkBoardCell(1); tag <= tag::checkBoardCell(90); ++tag) {
        Label* label = views.findLabel(tag);
        if (!label || label->text.empty()) continue;
        for (const int64_t called : game.arrUsedNumbers) {
            if (label->text == std::to_string(called)) label->backgroundColor = kCalledNumberColor;
        }
    }
}

void CheckBoard::fadeInCheck() { fader.fadeInLater(board.viewCheck); }

}  // namespace banko
