// The screen's state: its measures, the views a change passes through, and each panel's own
// small state.
#pragma once

#include <memory>

#include "caller/state/PanelStates.h"
#include "platform/ViewTree.h"

namespace banko {

// The screen's measures in points, from the device's screen at load.
struct ScreenGeometry {
    Rect rectScreen;
    double dblScreenWidth = 0.0;
    double dblScreenHeight = 0.0;
    const double dblButtonSize = 75.0;  // the side of a square button, and the base of several offsets
    double dblFontSize = 20.0;
    const double dblSmallFontSize = 10.0;
    double dblNumberHeight = 0.0;
    double dblButtonRowY = 0.0;
};

// The views a change passes through: every view found by its tag is kept here first.
struct ScratchViews {
    std::shared_ptr<Label> lblWork = std::make_shared<Label>();
    std::shared_ptr<Button> btnWork = std::make_shared<Button>();
};

// Main thread only. A new panel adds its own state to the parts below.
struct ScreenState : ScreenGeometry,
                     ScratchViews,
                     CheckBoardState,
                     IntervalPanelState,
                     MessagePanelState,
                     CardCheckState,
                     PanelSlot,
                     PrintDialogState {};

}  // namespace banko
