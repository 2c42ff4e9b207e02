// Reading, checking, applying and storing the window's state.
#include "caller/qt/WindowPlacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/SettingsStore.h"

namespace banko {

namespace {

// All three keys go out in one writeIntsTogether call, so a later read finds geometry and flags
// from the same save.
const std::string geometryKey = "windowGeometry";      // [x, y, width, height]
const std::string maximizedKey = "windowMaximized";    // [0] or [1]
const std::string fullScreenKey = "windowFullScreen";  // [0] or [1]

// How much of a window must show on a screen for it to count as on that screen.
constexpr int visibleCorner = 48;
// A moment after the last move or resize; a drag stores once, not at every step.
constexpr int saveDelayMs = 500;
// Coordinates beyond this are nothing a window system hands out.
constexpr int64_t largestCoordinate = 1 << 20;

// Anything other than an int array holding exactly one 1 reads as false: a missing key, another
// kind, [0], [2] or [1, 1]. A damaged flag therefore never turns on maximised or full screen.
bool flag(SettingsStore& store, const std::string& key) {
    const StoredValue value = store.read(key);
    return value.kind == StoredValue::Kind::IntArray && value.ints == std::vector<int64_t>{1};
}

}  // namespace

std::optional<WindowState> readWindowState(SettingsStore& store) {
    const StoredValue geometry = store.read(geometryKey);
    if (geometry.kind != StoredValue::Kind::IntArray || geometry.ints.size() != 4) return std::nullopt;
    // Each value must lie strictly between -1048576 and 1048576 (1 << 20), so the static_casts to
    // int below cannot overflow.
    const bool inRange = std::all_of(geometry.ints.begin(), geometry.ints.end(),
                                     [](int64_t v) { return v > -largestCoordinate && v < largestCoordinate; });
    const auto& g = geometry.ints;
    // A stored [10, 20, 0, 600] has no width and gives none, so restore leaves the window at its
    // own size.
    if (!inRange || g[2] <= 0 || g[3] <= 0) return std::nullopt;
    return WindowState{
        QRect(static_cast<int>(g[0]), static_cast<int>(g[1]), static_cast<int>(g[2]), static_cast<int>(g[3])),
        flag(store, maximizedKey), flag(store, fullScreenKey)};
}

bool writeWindowState(SettingsStore& store, const WindowState& state) {
    const QRect& g = state.geometry;
    return store.writeIntsTogether({{geometryKey, {g.x(), g.y(), g.width(), g.height()}},
                                    {maximizedKey, {state.maximized ? 1 : 0}},
                                    {fullScreenKey, {state.fullScreen ? 1 : 0}}});
}

// The needed corner is capped at the frame's own size, so a frame 30 wide only has to show all 30
// columns. Example: a frame at x = -780 with width 800, over an area starting at x = 0, shows 20
// columns, fewer than 48, so that area is skipped.
std::optional<QRect> screenAreaShowing(const QRect& frame, const QList<QRect>& screenAreas) {
    const int wantedWidth = std::min(visibleCorner, frame.width());
    const int wantedHeight = std::min(visibleCorner, frame.height());
    std::optional<QRect> best;
    int64_t bestShown = 0;
    for (const QRect& area : screenAreas) {
        const QRect shown = frame.intersected(area);
        if (shown.width() < wantedWidth || shown.height() < wantedHeight) continue;
        // The product is taken in 64 bits because two coordinates near 2^20 would overflow an int.
        // Since the comparison is strict, the first of several equally good areas wins.
        const int64_t size = static_cast<int64_t>(shown.width()) * shown.height();
        if (!best || size > bestShown) {
            best = area;
            bestShown = size;
        }
    }
    return best;
}

// Each start() of the single-shot timer restarts its 500 ms, so a drag of many moves ends in one
// save.
WindowPlacement::WindowPlacement(QWidget& window, SettingsStore& store) : window(window), store(store) {
    saveSoon.setSingleShot(true);
    saveSoon.setInterval(saveDelayMs);
    connect(&saveSoon, &QTimer::timeout, this, [this] { save(); });
    window.installEventFilter(this);
}

void WindowPlacement::restore(bool startFullScreen) {
    // known is set from the file first, so a later save() that finds the same state writes
    // nothing.
    known = readWindowState(store);
    Qt::WindowStates states = Qt::WindowNoState;
    if (known) {
        QList<QRect> areas;
        for (const QScreen* screen : QGuiApplication::screens()) areas << screen->availableGeometry();
        QRect frame = known->geometry;
        std::optional<QRect> area = screenAreaShowing(frame, areas);
        // With no primary screen the area stays empty, and the stored frame is applied unchanged.
        if (!area && QGuiApplication::primaryScreen()) {
            area = QGuiApplication::primaryScreen()->availableGeometry();
            frame.moveCenter(area->center());
        }
        // The minimum size is applied last, so it wins over a screen smaller than it. Example: a
        // stored 3000x2000 frame on a 1920x1040 area becomes 1920x1040.
        if (area) frame.setSize(frame.size().boundedTo(area->size()).expandedTo(window.minimumSize()));
        window.setGeometry(frame);
        if (known->maximized) states |= Qt::WindowMaximized;
        if (known->fullScreen) states |= Qt::WindowFullScreen;
    }
    // This only adds to the stored flags, so a stored maximised state stays underneath full
    // screen.
    if (startFullScreen) states |= Qt::WindowFullScreen;
    window.setWindowState(states);
}

bool WindowPlacement::save() {
    saveSoon.stop();
    const Qt::WindowStates states = window.windowState();
    // normalGeometry is used so that a maximised or full-screen size is never stored as the
    // window's own size.
    const WindowState now{window.normalGeometry(), states.testFlag(Qt::WindowMaximized),
                          states.testFlag(Qt::WindowFullScreen)};
    if (now.geometry.isEmpty() || now == known) return true;
    // known changes only after a successful write, so a failed write is tried again at the next
    // save.
    if (!writeWindowState(store, now)) return false;
    known = now;
    return true;
}

bool WindowPlacement::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &window) {
        switch (event->type()) {
            case QEvent::Move:
            case QEvent::Resize:
            case QEvent::WindowStateChange:
                // Only while visible: the moves and state changes made by restore before the
                // window shows schedule nothing.
                if (window.isVisible()) saveSoon.start();
                break;
            case QEvent::Close: save(); break;
            default: break;
        }
    }
    // The event is passed on, so the window still handles its own moves, resizes and close.
    return QObject::eventFilter(watched, event);
}

}  // namespace banko
