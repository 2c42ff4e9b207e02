// Keeps the caller's window where the user left it: its size, position and full-screen state
// across launches, in a small file of its own next to the game.
#pragma once

#include <QList>
#include <QObject>
#include <QRect>
#include <QString>
#include <QTimer>

#include <optional>

class QWidget;

namespace banko {

class SettingsStore;

struct WindowState {
    QRect geometry;  // the inside of the window when neither maximised nor full screen
    bool maximized = false;
    bool fullScreen = false;
    bool operator==(const WindowState&) const = default;
};

// The state in `store`, or none when none is stored or what is stored is not a usable state.
std::optional<WindowState> readWindowState(SettingsStore& store);
// Stores `state` in one durable step; false when it could not be stored.
bool writeWindowState(SettingsStore& store, const WindowState& state);

// Of the screens' usable areas, the one that shows the most of `frame`, provided it shows
// enough of it to be seen and dragged back (a corner of about a title bar's height);
// none when `frame` has fallen off every screen.
std::optional<QRect> screenAreaShowing(const QRect& frame, const QList<QRect>& screenAreas);

// Main thread only. `window` and `store` must outlive it. Stores the window's state a
// moment after it moves, is resized or changes state, and at once when it closes.
class WindowPlacement : public QObject {
public:
    WindowPlacement(QWidget& window, SettingsStore& store);

    // The file the state is kept in, next to the game's settings.json.
    static QString storeFileName() { return QStringLiteral("window.json"); }

    // Before the window is first shown: gives it the stored size, position and state. A
    // stored position that lies on no connected screen is dropped and the window centred on
    // the primary screen; a stored size is cut to the screen it lands on. `startFullScreen`
    // shows it full screen whatever was stored. With nothing stored the window keeps its size.
    void restore(bool startFullScreen);
    // Stores the window's state now, unless it is what was last stored or read.
    bool save();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& window;
    SettingsStore& store;
    std::optional<WindowState> known;  // what the file holds, as far as this run knows
    QTimer saveSoon;
};

}  // namespace banko
