// Keeping the screen awake through the desktop's screen-saver inhibition.
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <optional>

#include "platform/IdleTimer.h"

namespace banko {

// Disabling the idle timer asks org.freedesktop.ScreenSaver on the session bus to inhibit
// the screen saver; enabling it again hands the cookie back. The calls are asynchronous, so
// a slow or absent service never holds up the caller; without a bus or without the service
// nothing happens and nothing is said. REQUIRES: main thread.
class QtIdleTimer : public IdleTimer {
public:
    explicit QtIdleTimer(QDBusConnection bus = QDBusConnection::sessionBus());
    ~QtIdleTimer() override;
    void setIdleTimerDisabled(bool disabled) override;

    // Whether the desktop currently holds an inhibition of ours.
    bool inhibited() const { return cookie_.has_value(); }

private:
    void inhibit();
    void release();

    QDBusConnection bus_;
    QObject context_;       // receives the replies; dropping it drops late replies
    bool wanted_ = false;   // what the caller last asked for
    bool pending_ = false;  // an Inhibit call is on its way
    std::optional<uint> cookie_;
};

}  // namespace banko
