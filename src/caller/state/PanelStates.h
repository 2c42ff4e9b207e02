// What each panel over the screen keeps. A panel variable keeps its last view after the panel
// has left the screen; only the flags tell whether it is open.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/ViewTree.h"

namespace banko {

struct CheckBoardState {
    std::shared_ptr<ScrollView> viewCheck;
    int64_t intCheckCounter = 0;  // the number labels made so far while the board is built
    bool boolCheckShown = false;
};

struct IntervalPanelState {
    std::shared_ptr<ScrollView> viewSeconds;
};

struct MessagePanelState {
    std::shared_ptr<ScrollView> viewMessage;
    std::shared_ptr<TextField> txtMessage;  // the field inside viewMessage, new at every opening
};

// The interval panel and the message panel take turns: one flag says that either is open.
struct PanelSlot {
    bool boolPanelOpen = false;
};

struct PrintDialogState {
    bool boolPrintShown = false;  // the dialog has been asked for; the next print press dismisses it
};

}  // namespace banko
