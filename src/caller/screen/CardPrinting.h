// Printing the hall's bingo cards through the platform's print dialog.
#pragma once

#include "caller/state/GameState.h"
#include "caller/state/PanelStates.h"
#include "platform/Device.h"
#include "platform/Printing.h"

namespace banko {

// Main thread only.
class CardPrinting {
public:
    CardPrinting(PrintController& printController, Device& device, PrintDialogState& dialog, const GameState& game);

    // The print button: presses alternate between asking for the dialog with the card
    // document and dismissing it; while numbers are called every press only dismisses, as
    // cards are never printed then. A missing or unprintable document shows nothing.
    void printCards();
    // The calling starts: closes an open print dialog.
    void closeForCalling() { printController.closeForCalling(); }

private:
    PrintController& printController;
    Device& device;
    PrintDialogState& dialog;
    const GameState& game;
};

}  // namespace banko
