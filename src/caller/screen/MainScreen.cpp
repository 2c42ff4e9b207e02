// The main screen's measures and views, and its pool counter and interval label.
#include "caller/screen/MainScreen.h"

#include <string>

#include "caller/screen/ViewTags.h"

namespace banko {

MainScreen::MainScreen(Device& device, GameState& g, ScreenViews& views) : device(device), g(g), views(views) {}

void MainScreen::screenMetrics() {
    g.rectScreen = device.screenBounds();
    g.dblScreenWidth = g.rectScreen.width;
    g.dblScreenHeight = g.rectScreen.height;
    views.root().frame = g.rectScreen;

    const double w = g.dblScreenWidth;
    const double h = g.dblScreenHeight;
    const double size = g.dblButtonSize;
    g.dblFontSize = w > 320.0 ? 20.0 : 15.0;
    if (h <= 480.0) {
        // Short screens take both from the width, so the button row starts near the top.
        g.dblNumberHeight = w - 50.0;
        g.dblButtonRowY = (w - 16.0) + 15.0;
    } else {
        g.dblNumberHeight = w - 16.0;
        g.dblButtonRowY = (h - (size + size)) - 50.0;
    }
}

void MainScreen::buildMainScreen() {
    const double w = g.dblScreenWidth;
    const double size = g.dblButtonSize;
    const double f = g.dblFontSize;
    const double r = g.dblButtonRowY;
    const double numberHeight = g.dblNumberHeight;

    views.makeLabel(tag::infoLine, "--", Parent::Root, {0, 15, w, 65}, f + 5);
    views.makeLabel(tag::gameNumber, "--", Parent::Root, {0, 80, w, 65}, f + 5);
    views.makeLabel(tag::numberDisplay, "--", Parent::Root, {0, 70, w, numberHeight}, f + 200);
    views.makeLabel(tag::poolCounter, "--", Parent::Root, {w - 8 - size, numberHeight - size + 60, size, size}, f);
    views.makeLabel(tag::versionText, g.strVersion, Parent::Root, {2, numberHeight - size + 60, size + 40, size},
                    g.dblSmallFontSize);

    views.makeButton(tag::newGame, "Reset_Red", {8, r + 25, size, size}, true, Parent::Root);
    views.makeButton(tag::startPause, "BankoStart1", {w / 6 + 8, r - 45, size, size}, true, Parent::Root);
    views.makeButton(tag::message, "WM", {w - w / 2 - size / 2, r, size, size}, true, Parent::Root);
    views.makeButton(tag::gameMode, "Message0", {w - size / 2 - (w / 3 - 8), r - 45, size, size}, true, Parent::Root);
    views.makeButton(tag::speech, "Speak", {w - size - 8, r + 25, size, size}, true, Parent::Root);
    views.makeButton(tag::infoPage, "question-mark", {8, r + size + 30, size - 25, size - 25}, true, Parent::Root);
    views.makeButton(tag::print, "Print", {w / 3 - size / 2, r + size + 15, size, size}, true, Parent::Root);
    views.makeButton(tag::checkBoard, "Green_Check", {w - w / 3 - size / 2, r + size + 15, size, size}, true,
                     Parent::Root);
    views.makeButton(tag::interval, "watch", {w - (size - 17 - 8), r + size + 30, size - 25, size - 25}, true,
                     Parent::Root);
    views.makeButton(tag::serverLink, "wi-fi-off", {w / 2 - (size - 40) / 2, r + size + 70, size - 40, size - 40}, true,
                     Parent::Root);

    // Last, so that it lies on the interval button; labels take no touches, so the button still does.
    views.makeLabel(tag::intervalLabel, std::to_string(g.intSecondsBetween), Parent::Root,
                    {w - (size - 17 - 8), r + size + 30, size - 38, size - 25}, g.dblSmallFontSize + 2);
}

void MainScreen::showSeconds(int64_t seconds) { views.showText(tag::intervalLabel, std::to_string(seconds)); }

void MainScreen::showPoolWithLanguage() {
    views.showText(tag::poolCounter, "(" + g.strLanguage + " " + std::to_string(g.arrAllNumbers.size()) + ")");
}

void MainScreen::showPoolCount() {
    views.showText(tag::poolCounter, "(" + std::to_string(g.arrAllNumbers.size()) + ")");
}

}  // namespace banko
