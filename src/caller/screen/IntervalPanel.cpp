// Opening the interval panel and taking a choice from it.
#include "caller/screen/IntervalPanel.h"

#include "caller/screen/TextTable.h"
#include "caller/screen/ViewTags.h"

namespace banko {

IntervalPanel::IntervalPanel(IntervalPanelState& panel, PanelSlot& slot, const ScreenGeometry& screen,
                             const TextState& texts, GameState& game, ScreenViews& views, MainScreen& mainScreen,
                             PanelFader& fader)
    : panel(panel),
      slot(slot),
      screen(screen),
      texts(texts),
      game(game),
      views(views),
      mainScreen(mainScreen),
      fader(fader) {}

void IntervalPanel::openIntervalPanel() {
    const double w = screen.dblScreenWidth;
    // The shared slot is marked open here and is cleared only by chooseInterval.
    slot.boolPanelOpen = true;
    // The panel spans the full width at y 70 and is 150 high. It holds a 20-high title line and
    // the buttons the shared table assigns to the interval panel.
    panel.viewSeconds = views.addPanel(Rect{0, 70, w, 150}, Color::rgb255(200, 200, 255));
    views.makeLabel(tag::none, texts.arrText[text::chooseInterval], panel.viewSeconds.get(), Rect{1, 1, w, 20},
                    screen.dblFontSize);
    views.makeButtons(ButtonHome::IntervalPanel, screen, panel.viewSeconds.get());
    fadeInSeconds();
}

void IntervalPanel::chooseInterval(const IntervalChoice& choice) {
    game.intSecondsBetween = choice.seconds;
    // The removal is guarded on a null view, so a choice made with no panel built still sets and
    // shows the interval and frees the slot.
    if (panel.viewSeconds) panel.viewSeconds->removeFromSuperview();
    // The label is fed from game.intSecondsBetween after it is set, so the screen shows what the
    // game will use.
    mainScreen.showSeconds(game.intSecondsBetween);
    slot.boolPanelOpen = false;
}

void IntervalPanel::fadeInSeconds() { fader.fadeInLater(panel.viewSeconds); }

}  // namespace banko
