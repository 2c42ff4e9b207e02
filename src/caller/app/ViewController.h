// The caller's one screen controller: a thin front over the caller's units that runs the
// screen's lifecycle and sends each button press to the unit that handles it.
#pragma once

#include "caller/app/CallerUnits.h"
#include "caller/servercards/ServerCardSource.h"
#include "caller/serverlink/ServerConfig.h"
#include "caller/state/CallerState.h"
#include "platform/Services.h"
#include "platform/ViewTree.h"

namespace banko {

// Main thread only. Owns the state, the units and the screen's root view for one run of
// the program. REQUIRES: every service is set and outlives the controller, and so does the
// card source when one is given.
class ViewController {
public:
    // `cards`: where the card check finds a card's numbers (the hall's key, say); none: the game
    // server finds them, with the caller's secret.
    ViewController(const Services& services, ServerConfig config, CardSource* cards = nullptr);
    ViewController(const ViewController&) = delete;
    ViewController& operator=(const ViewController&) = delete;

    CallerState& state() { return g; }
    View& rootView() { return callerUnits.views.root(); }
    CallerUnits& units() { return callerUnits; }

    // The screen's load step: the texts, the version, the screen, the saved game, the views
    // and the first texts, in that order.
    void viewDidLoad();
    // Schedules the one-second clock; each call schedules one more, never stopped.
    void viewDidAppear();
    // The clock's action: runs the tick.
    void getTime();
    // The one button action: finds the pressed button again by its tag and runs the action of
    // its row in the table of buttons, when the action's guard lets it; a tag that is not on
    // the screen, or has no row, does nothing.
    void fcButtonAction(Button& sender);

private:
    RepeatingTimer& timer;
    IdleTimer& idleTimer;
    Device& device;
    ServerConfig serverConfig;
    ServerCardSource serverCards;
    CallerState g;
    CallerUnits callerUnits;
};

}  // namespace banko
