// The main screen: its measures from the device's screen, its labels and buttons, and the
// labels and the indicator that other units have shown.
#pragma once

#include <cstdint>

#include "caller/screen/ScreenViews.h"
#include "caller/state/GameState.h"
#include "caller/state/ScreenState.h"
#include "caller/state/TextState.h"
#include "platform/Device.h"

namespace banko {

// Main thread only.
class MainScreen {
public:
    MainScreen(Device& device, ScreenGeometry& screen, const GameState& game, const TextState& texts,
               ScreenViews& views);

    // The screen's size, the font size, the number's height and the button row, from the
    // device's screen; the root view takes the screen's frame, within which touches are hit-tested.
    void screenMetrics();
    // The labels and buttons, in the order of the tag table. REQUIRES: screenMetrics ran.
    void buildMainScreen();

    // The interval label.
    void showSeconds(int64_t seconds);
    // The pool counter as the load step and a new game show it: the language code and the pool's size.
    void showPoolWithLanguage();
    // The pool counter as a draw shows it: the pool's size alone.
    void showPoolCount();
    // The server indicator: "wi-fi-on" when the server took the last post that told, else "wi-fi-off".
    void showServerLink(bool up);

private:
    Device& device;
    ScreenGeometry& screen;
    const GameState& game;
    const TextState& texts;
    ScreenViews& views;
};

}  // namespace banko
