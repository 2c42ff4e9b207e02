// What each panel over the screen keeps. A panel variable keeps its last view after the panel
// has left the screen; only the flags tell whether it is open.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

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

struct CardCheckState {
    std::shared_ptr<ScrollView> viewCardCheck;
    std::shared_ptr<TextField> txtSerial;  // the field inside viewCardCheck, new at every opening
    bool boolCardCheckShown = false;
    // The card of the latest phone claim ("0012-3"), or empty: the panel opens on it.
    std::string strClaimedSerial;
    // Lookups asked for so far; an answer to any but the latest, or one that comes after the
    // panel closed, is dropped.
    int64_t intLookupCount = 0;
};

struct PrintDialogState {
    bool boolPrintShown = false;  // the dialog has been asked for; the next print press dismisses it
};

}  // namespace banko
