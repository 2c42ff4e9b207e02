// The uniform fit of the screen into the window.
#include "caller/qt/ScreenFit.h"

#include <algorithm>

namespace banko {

QTransform screenToWindow(QSizeF screen, QSizeF window) {
    if (screen.isEmpty() || window.isEmpty()) return {};
    const double scale = std::min(window.width() / screen.width(), window.height() / screen.height());
    const double dx = (window.width() - screen.width() * scale) / 2;
    const double dy = (window.height() - screen.height() * scale) / 2;
    return QTransform(scale, 0, 0, scale, dx, dy);
}

}  // namespace banko
