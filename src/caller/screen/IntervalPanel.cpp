// Opening the interval panel and taking a choice from it.
#include "caller/screen/IntervalPanel.h"

#include "caller/screen/TextTable.h"
#include "caller/screen/ViewTags.h"

namespace banko {

IntervalPanel::IntervalPanel(GameState& g, ScreenViews& views, MainScreen& mainScreen, PanelFader& fader)
    : g(g), views(views), mainScreen(mainScreen), fader(fader) {}

void IntervalPanel::openIntervalPanel() {
    const double w = g.dblScreenWidth;
    g.boolPanelOpen = true;
    g.viewSeconds = views.addPanel(Rect{0, 70, w, 150}, Color::rgb255(200, 200, 255));
    views.makeLabel(tag::none, g.arrText[text::chooseInterval], Parent::IntervalPanel, Rect{1, 1, w, 20},
                    g.dblFontSize);

    // The first four choices centred on fifths of the width above, the other five on sixths below.
    constexpr size_t upperRow = 4;
    for (size_t i = 0; i < intervalChoices.size(); ++i) {
        const IntervalChoice& choice = intervalChoices[i];
        const bool upper = i < upperRow;
        const double centre =
            upper ? static_cast<double>(i + 1) * w / 5 : static_cast<double>(i + 1 - upperRow) * w / 6;
        views.makeButton(choice.tag, intervalImageName(choice), Rect{centre - 25, upper ? 25.0 : 75.0, 50, 50}, true,
                         Parent::IntervalPanel);
    }
    fadeInSeconds();
}

void IntervalPanel::chooseInterval(const IntervalChoice& choice) {
    g.intSecondsBetween = choice.seconds;
    if (g.viewSeconds) g.viewSeconds->removeFromSuperview();
    mainScreen.showSeconds(g.intSecondsBetween);
    g.boolPanelOpen = false;
}

void IntervalPanel::fadeInSeconds() { fader.fadeInLater(g.viewSeconds); }

}  // namespace banko
