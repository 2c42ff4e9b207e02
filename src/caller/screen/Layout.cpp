// The screen's views: metrics from the device's screen, the main screen, the check board,
// and the small display operations that later Parts reach by tag.
#include <memory>
#include <string>

#include "caller/app/ViewController.h"

namespace banko {

namespace {

const Color kCalledNumberColor = Color::rgb255(100, 255, 100);
const Color kCheckBoardColor = Color::rgb255(150, 200, 150);

}  // namespace

void ViewController::screenMetrics() {
    // The root's frame is set to the device bounds here, so this must run before anything is
    // hit-tested.
    g.rectScreen = s.device.screenBounds();
    g.dblScreenWidth = g.rectScreen.width;
    g.dblScreenHeight = g.rectScreen.height;
    // The root view is the screen: touches are hit-tested within its bounds.
    root->frame = g.rectScreen;

    const double w = g.dblScreenWidth;
    const double h = g.dblScreenHeight;
    const double size = g.dblButtonSize;
    // Screens wider than 320 get 20-point text; a screen exactly 320 wide gets 15.
    g.dblFontSize = w > 320.0 ? 20.0 : 15.0;
    // A 320 by 480 screen takes the short branch: number height 270 and button row at 319.
    if (h <= 480.0) {
        // Short screens take both from the width, so the button row starts near the top.
        g.dblNumberHeight = w - 50.0;
        g.dblButtonRowY = (w - 16.0) + 15.0;
    } else {
        g.dblNumberHeight = w - 16.0;
        // A 375 by 667 screen with 80-point buttons gets number height 359 and the button row at
        // 457, two button heights plus 50 above the bottom.
        g.dblButtonRowY = (h - (size + size)) - 50.0;
    }
}

void ViewController::buildMainScreen() {
    const double w = g.dblScreenWidth;
    const double size = g.dblButtonSize;
    const double f = g.dblFontSize;
    const double r = g.dblButtonRowY;
    const double numberHeight = g.dblNumberHeight;

    // Labels 1 and 4 sit in the top strip and label 2 fills the number area from y 70. Labels 3
    // and 5 sit at its lower corners, at numberHeight - size + 60.
    makeLabel(1, "--", Parent::Root, {0, 15, w, 65}, f + 5);
    makeLabel(4, "--", Parent::Root, {0, 80, w, 65}, f + 5);
    makeLabel(2, "--", Parent::Root, {0, 70, w, numberHeight}, f + 200);
    makeLabel(3, "--", Parent::Root, {w - 8 - size, numberHeight - size + 60, size, size}, f);
    makeLabel(5, g.strVersion, Parent::Root, {2, numberHeight - size + 60, size + 40, size}, g.dblSmallFontSize);

    // The buttons are placed around row y r, some raised 45 and some lowered 25. A second row
    // starts at r + size + 15 or 30, and button 111 sits lowest at r + size + 70. All are made at
    // full alpha.
    makeButton(101, "Reset_Red", {8, r + 25, size, size}, true, Parent::Root);
    makeButton(102, "BankoStart1", {w / 6 + 8, r - 45, size, size}, true, Parent::Root);
    makeButton(109, "WM", {w - w / 2 - size / 2, r, size, size}, true, Parent::Root);
    makeButton(108, "Message0", {w - size / 2 - (w / 3 - 8), r - 45, size, size}, true, Parent::Root);
    makeButton(103, "Speak", {w - size - 8, r + 25, size, size}, true, Parent::Root);
    makeButton(107, "question-mark", {8, r + size + 30, size - 25, size - 25}, true, Parent::Root);
    makeButton(104, "Print", {w / 3 - size / 2, r + size + 15, size, size}, true, Parent::Root);
    makeButton(105, "Green_Check", {w - w / 3 - size / 2, r + size + 15, size, size}, true, Parent::Root);
    makeButton(106, "watch", {w - (size - 17 - 8), r + size + 30, size - 25, size - 25}, true, Parent::Root);
    makeButton(111, "wi-fi-off", {w / 2 - (size - 40) / 2, r + size + 70, size - 40, size - 40}, true,
               Parent::Root);

    // Last, so that it lies on button 106; labels take no touches, so the button still does.
    makeLabel(6, std::to_string(g.intSecondsBetween), Parent::Root,
              {w - (size - 17 - 8), r + size + 30, size - 38, size - 25}, g.dblSmallFontSize + 2);
}

void ViewController::buildCheckBoard() {
    const double w = g.dblScreenWidth;
    const double h = g.dblScreenHeight;
    const double size = g.dblButtonSize;

    // The board has the same geometry as the check board panel, a 373 by 509 panel for a 375 by
    // 667 screen with 80-point buttons.
    g.viewCheck = addPanel(Rect{1, 70, w - 2, h - size - 70 - 8}, kCheckBoardColor);

    // The title takes tag 400, one below the cells' 401 to 490.
    makeLabel(400, "Check", Parent::CheckBoard, {1, 1, w - 2, 25}, 25);

    const double cellWidth = (w - 2) / 10;
    const double cellHeight = (h - size - 70 - 8 - 25) / 11;
    g.intCheckCounter = 0;
    for (int column = 1; column <= 9; ++column) {
        for (int row = 1; row <= 10; ++row) {
            ++g.intCheckCounter;
            const int64_t n = g.intCheckCounter;
            // Each cell's tag is 400 plus its number, which is the range markCalledNumbers walks.
            makeLabel(400 + static_cast<int>(n), std::to_string(n), Parent::CheckBoard,
                      {cellWidth * column - cellWidth / 2, cellHeight * row - cellHeight / 2 + 25, cellWidth,
                       cellHeight},
                      g.dblFontSize);
        }
    }
}

std::shared_ptr<Label> ViewController::makeLabel(int tag, const std::string& text, Parent parent, Rect frame,
                                                 double fontSize) {
    // The label is returned whether or not a parent was found. When parentView gives null, it is
    // left out of the tree and only the returned pointer holds it.
    auto label = std::make_shared<Label>(frame);
    label->tag = tag;
    label->text = text;
    label->fontSize = fontSize;
    if (View* target = parentView(parent)) target->addSubview(label);
    return label;
}

std::shared_ptr<Button> ViewController::makeButton(int tag, const std::string& imageName, Rect frame, bool enabled,
                                                   Parent parent) {
    auto button = std::make_shared<Button>(frame);
    button->tag = tag;
    button->imageName = imageName;
    // A disabled button is still made and added, drawn at 0.4 alpha.
    button->alpha = enabled ? 1.0 : 0.4;
    if (View* target = parentView(parent)) target->addSubview(button);
    return button;
}

void ViewController::showSeconds(int64_t seconds) {
    // Before buildMainScreen has added label 6, nothing is shown.
    if (Label* label = findLabel(6)) label->text = std::to_string(seconds);
}

void ViewController::markCalledNumbers() {
    if (g.arrUsedNumbers.empty()) return;
    // Tags 401 to 490 are the board's cells. A cell not on the screen is skipped, and a cell is
    // coloured when its text equals a called number's digits.
    for (int tag = 401; tag <= 490; ++tag) {
        Label* label = findLabel(tag);
        if (!label || label->text.empty()) continue;
        for (const int64_t called : g.arrUsedNumbers) {
            if (label->text == std::to_string(called)) label->backgroundColor = kCalledNumberColor;
        }
    }
}

}  // namespace banko
