// The card check panel's frames on a screen of any size the caller is laid out for.
#include "caller/screen/CardCheckLayout.h"

#include <algorithm>

namespace banko {

namespace {

// Measures in points. gridTop 96 sits 2 below the serial line, which spans 70 to 94.
constexpr double gap = 6;
constexpr double padColumns = 6;
constexpr double gridColumns = 9;
constexpr double gridRows = 3;
constexpr double widestKey = 50;
constexpr double widestCell = 44;
constexpr double closeSide = 36;
constexpr double gridTop = 96;

}  // namespace

CardCheckLayout::CardCheckLayout(const ScreenGeometry& screen) {
    // The panel starts at x 1, so 2 is taken off the width to leave 1 on each side.
    const double w = screen.dblScreenWidth - 2;
    const double h = screen.dblScreenHeight - screen.dblButtonSize - 78;
    panel = {1, 70, w, h};
    fontSize = screen.dblFontSize;

    title = {1, 1, w - 2, 25};
    closeButton = {w - closeSide - 4, 2, closeSide, closeSide};
    field = {w / 2 - 80, 32, 160, 34};
    serial = {1, 70, w - 2, 24};

    // Six keys and seven gaps share the width, capped at 50. With w 398: (398 − 42)/6 ≈ 59, so the
    // side is 50.
    keySide = std::min(widestKey, (w - (padColumns + 1) * gap) / padColumns);
    // This centres the pad: (398 − 300 − 30)/2 gives 34.
    padX = (w - padColumns * keySide - (padColumns - 1) * gap) / 2;
    // Two key rows and the gap between them, 8 above the panel's foot.
    padY = h - 2 * keySide - gap - 8;

    // Two lines of text under the card; the cells share what is left above the pad.
    const double lineHeight = 2.6 * fontSize;
    cellWidth = std::min(widestCell, (w - 20) / gridColumns);
    const double room = padY - 8 - lineHeight - gap - gridTop;
    // The height is at most 1.25 times the width and at least 1, so the cells keep a positive
    // height even with no room left.
    cellHeight = std::max(1.0, std::min(1.25 * cellWidth, room / gridRows));
    gridX = (w - gridColumns * cellWidth) / 2;
    gridY = gridTop;
    line = {4, gridY + gridRows * cellHeight + gap, w - 8, lineHeight};
}

Rect CardCheckLayout::cell(size_t row, size_t column) const {
    return {gridX + static_cast<double>(column) * cellWidth, gridY + static_cast<double>(row) * cellHeight, cellWidth,
            cellHeight};
}

Rect CardCheckLayout::padKey(size_t slot) const {
    const auto column = static_cast<double>(slot % static_cast<size_t>(padColumns));
    const auto row = static_cast<double>(slot / static_cast<size_t>(padColumns));
    return {padX + column * (keySide + gap), padY + row * (keySide + gap), keySide, keySide};
}

}  // namespace banko
