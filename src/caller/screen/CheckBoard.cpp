// Opening, building and marking the check board.
#include "caller/screen/CheckBoard.h"

#include <string>

#include "caller/screen/ViewTags.h"

namespace banko {

namespace {

const Color kCalledNumberColor = Color::rgb255(100, 255, 100);
const Color kCheckBoardColor = Color::rgb255(150, 200, 150);

}  // namespace

CheckBoard::CheckBoard(GameState& g, ScreenViews& views, PanelFader& fader) : g(g), views(views), fader(fader) {}

void CheckBoard::toggleCheckBoard() {
    if (g.boolCheckShown || g.boolRunning) {
        if (g.viewCheck) g.viewCheck->removeFromSuperview();
        g.boolCheckShown = false;
        return;
    }
    g.boolCheckShown = true;
    buildCheckBoard();
    fadeInCheck();
    markCalledNumbers();
}

void CheckBoard::buildCheckBoard() {
    const double w = g.dblScreenWidth;
    const double h = g.dblScreenHeight;
    const double size = g.dblButtonSize;

    g.viewCheck = views.addPanel(Rect{1, 70, w - 2, h - size - 70 - 8}, kCheckBoardColor);

    views.makeLabel(tag::checkBoardTitle, "Check", Parent::CheckBoard, {1, 1, w - 2, 25}, 25);

    const double cellWidth = (w - 2) / 10;
    const double cellHeight = (h - size - 70 - 8 - 25) / 11;
    g.intCheckCounter = 0;
    for (int column = 1; column <= 9; ++column) {
        for (int row = 1; row <= 10; ++row) {
            ++g.intCheckCounter;
            const int64_t n = g.intCheckCounter;
            views.makeLabel(
                tag::checkBoardCell(n), std::to_string(n), Parent::CheckBoard,
                {cellWidth * column - cellWidth / 2, cellHeight * row - cellHeight / 2 + 25, cellWidth, cellHeight},
                g.dblFontSize);
        }
    }
}

void CheckBoard::markCalledNumbers() {
    if (g.arrUsedNumbers.empty()) return;
    for (int tag = tag::checkBoardCell(1); tag <= tag::checkBoardCell(90); ++tag) {
        Label* label = views.findLabel(tag);
        if (!label || label->text.empty()) continue;
        for (const int64_t called : g.arrUsedNumbers) {
            if (label->text == std::to_string(called)) label->backgroundColor = kCalledNumberColor;
        }
    }
}

void CheckBoard::fadeInCheck() { fader.fadeInLater(g.viewCheck); }

}  // namespace banko
