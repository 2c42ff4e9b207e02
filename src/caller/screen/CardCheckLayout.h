// Where the card check panel and everything in it stand, from the screen's measures: the one
// place that the panel and the rows of its buttons take their frames from.
#pragma once

#include <cstddef>

#include "caller/state/ScreenState.h"
#include "platform/ViewTree.h"

namespace banko {

// The panel lies where the check board does; the rest is in the panel's own coordinates. The
// digit pad's keys fill two rows of six at the foot, the card (three rows of nine cells, as on
// paper) and the line under it take the room above.
struct CardCheckLayout {
    explicit CardCheckLayout(const ScreenGeometry& screen);

    Rect panel;
    Rect title;
    Rect field;
    Rect closeButton;
    Rect serial;  // the serial of the card shown
    Rect line;    // two lines: what to type, a refusal, or the verdict
    double fontSize = 0;

    // REQUIRES: row < 3, column < 9.
    Rect cell(size_t row, size_t column) const;
    // The pad's keys left to right, the upper row first. REQUIRES: slot < padSlots.
    Rect padKey(size_t slot) const;
    static constexpr size_t padSlots = 12;

private:
    double cellWidth = 0;
    double cellHeight = 0;
    double gridX = 0;
    double gridY = 0;
    double keySide = 0;
    double padX = 0;
    double padY = 0;
};

}  // namespace banko
