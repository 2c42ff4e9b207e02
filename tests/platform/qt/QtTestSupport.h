// Helpers for the Qt platform tests: running the event loop until something has happened.
#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <functional>

namespace banko::test {

// Runs the event loop until `done` holds; false if it still does not after `limitMs`. The
// limit only keeps a broken build from hanging: tests assert on `done`, never on time.
inline bool spinUntil(const std::function<bool()>& done, int limitMs = 20000) {
    QDeadlineTimer deadline(limitMs);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

inline bool onMainThread() { return QThread::currentThread() == QCoreApplication::instance()->thread(); }

}  // namespace banko::test
