// The question asked before a new game throws the current one away.
#pragma once

#include <functional>

#include "platform/Alerts.h"

namespace banko {

// Main thread only.
class NewGameConfirmation {
public:
    // `startNewGame` runs when the caller answers yes.
    NewGameConfirmation(AlertPresenter& alerts, std::function<void()> startNewGame);

    // Asks, in the same Danish words in every language; only "Ja" starts the new game.
    void showNewGameConfirmation();

private:
    AlertPresenter& alerts;
    std::function<void()> startNewGame;
};

}  // namespace banko
