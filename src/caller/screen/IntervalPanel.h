// The interval panel: a button for each interval between numbers.
#pragma once

#include "caller/screen/IntervalChoices.h"
#include "caller/screen/MainScreen.h"
#include "caller/screen/PanelFader.h"
#include "caller/screen/ScreenViews.h"
#include "caller/state/GameState.h"
#include "caller/state/PanelStates.h"
#include "caller/state/ScreenState.h"
#include "caller/state/TextState.h"

namespace banko {

// Main thread only.
class IntervalPanel {
public:
    IntervalPanel(IntervalPanelState& panel, PanelSlot& slot, const ScreenGeometry& screen, const TextState& texts,
                  GameState& game, ScreenViews& views, MainScreen& mainScreen, PanelFader& fader);

    // Opens the panel with its title and one button per choice, and marks a panel open.
    void openIntervalPanel();
    // Takes the choice from the next draw on (the due time already set stays), shows it and
    // closes the panel.
    void chooseInterval(const IntervalChoice& choice);
    void fadeInSeconds();

private:
    IntervalPanelState& panel;
    PanelSlot& slot;
    const ScreenGeometry& screen;
    const TextState& texts;
    GameState& game;
    ScreenViews& views;
    MainScreen& mainScreen;
    PanelFader& fader;
};

}  // namespace banko
