// Printing the hall's bingo cards through the platform's print dialog.
#pragma once

#include "caller/app/GameState.h"
#include "platform/Device.h"
#include "platform/Printing.h"

namespace banko {

// Main thread only.
class CardPrinting {
public:
    CardPrinting(PrintController& printController, Device& device, GameState& g);

    // The print button: presses alternate between asking for the dialog with the card
    // document and dismissing it; while numbers are called every press only dismisses, as
    // cards are never printed then. A missing or unprintable document shows nothing.
    void printCards();
    // The calling starts: closes an open print dialog.
    void closeForCalling() { printController.closeForCalling(); }

private:
    PrintController& printController;
    Device& device;
    GameState& g;
};

}  // namespace banko
