// The main screen's measures and views, and its pool counter, interval label and server indicator.
#include "caller/screen/MainScreen.h"

#include <string>

#include "caller/screen/ViewTags.h"

namespace banko {

MainScreen::MainScreen(Device& device, ScreenGeometry& screen, const GameState& game, const TextState& texts,
                       ScreenViews& views)
    : device(device), screen(screen), game(game), texts(texts), views(views) {}

void MainScreen::screenMetrics() {
    ScreenGeometry& s = screen;
    s.rectScreen = device.screenBounds();
    s.dblScreenWidth = s.rectScreen.width;
    s.dblScreenHeight = s.rectScreen.height;
    views.root().frame = s.rectScreen;

    const double w = s.dblScreenWidth;
    const double h = s.dblScreenHeight;
    const double size = s.dblButtonSize;
    s.dblFontSize = w > 320.0 ? 20.0 : 15.0;
    if (h <= 480.0) {
        // Short screens take both from the width, so the button row starts near the top.
        s.dblNumberHeight = w - 50.0;
        s.dblButtonRowY = (w - 16.0) + 15.0;
    } else {
        s.dblNumberHeight = w - 16.0;
        s.dblButtonRowY = (h - (size + size)) - 50.0;
    }
}

void MainScreen::buildMainScreen() {
    const ScreenGeometry& s = screen;
    const double w = s.dblScreenWidth;
    const double size = s.dblButtonSize;
    const double f = s.dblFontSize;
    const double r = s.dblButtonRowY;
    const double numberHeight = s.dblNumberHeight;
    View* root = &views.root();

    // Two lines, so that a shout with its verdict is read whole.
    views.makeLabel(tag::infoLine, "--", root, {0, 15, w, 65}, f + 5)->numberOfLines = 2;
    views.makeLabel(tag::gameNumber, "--", root, {0, 80, w, 65}, f + 5);
    views.makeLabel(tag::numberDisplay, "--", root, {0, 70, w, numberHeight}, f + 200);
    views.makeLabel(tag::poolCounter, "--", root, {w - 8 - size, numberHeight - size + 60, size, size}, f);
    views.makeLabel(tag::versionText, texts.strVersion, root, {2, numberHeight - size + 60, size + 40, size},
                    s.dblSmallFontSize);

    views.makeButtons(ButtonHome::MainScreen, s, root);

    // Last, so that it lies on the interval button; labels take no touches, so the button still does.
    views.makeLabel(tag::intervalLabel, std::to_string(game.intSecondsBetween), root,
                    {w - (size - 17 - 8), r + size + 30, size - 38, size - 25}, s.dblSmallFontSize + 2);
}

void MainScreen::showSeconds(int64_t seconds) { views.showText(tag::intervalLabel, std::to_string(seconds)); }

void MainScreen::showPoolWithLanguage() {
    views.showText(tag::poolCounter, "(" + texts.strLanguage + " " + std::to_string(game.arrAllNumbers.size()) + ")");
}

void MainScreen::showPoolCount() {
    views.showText(tag::poolCounter, "(" + std::to_string(game.arrAllNumbers.size()) + ")");
}

void MainScreen::showServerLink(bool up) { views.showImage(tag::serverLink, up ? image::linkUp : image::linkDown); }

}  // namespace banko
