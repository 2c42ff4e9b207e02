// One run's state, all its parts together. Only its owner (and the tests) see it whole; each
// unit is handed the parts it reads or writes.
#pragma once

#include "caller/state/GameState.h"
#include "caller/state/LinkState.h"
#include "caller/state/ScreenState.h"
#include "caller/state/TextState.h"

namespace banko {

// Main thread only. The parts keep their names side by side, so `state.boolRunning` and
// `state.viewCheck` read as one state, while a unit that takes a `GameState&` sees no views.
struct CallerState : GameState, TextState, ScreenState, LinkState {
    // Each part by its name, for handing it on; a part of the screen's state (a panel's, the
    // geometry) is taken from screen().
    GameState& game() { return *this; }
    TextState& texts() { return *this; }
    ScreenState& screen() { return *this; }
    LinkState& link() { return *this; }
};

}  // namespace banko
