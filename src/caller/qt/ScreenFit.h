// Where the laid-out screen stands in a window of any size: scaled uniformly to fit, centred.
#pragma once

#include <QSizeF>
#include <QTransform>

namespace banko {

// Maps screen points to window points: the largest uniform scale at which the whole screen
// fits the window, with the screen centred and the rest of the window left over on two sides.
// An empty screen or window gives the identity, so a window being made never divides by zero.
QTransform screenToWindow(QSizeF screen, QSizeF window);

}  // namespace banko
