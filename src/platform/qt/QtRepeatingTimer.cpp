// The repeating timer on the main thread's Qt event loop.
#include "platform/qt/QtRepeatingTimer.h"

#include <algorithm>
#include <cmath>

namespace banko {

void QtRepeatingTimer::scheduleRepeating(double intervalSeconds, std::function<void()> action) {
    auto timer = std::make_unique<QTimer>();
    // Precise, so a one-second clock does not wander by the coarse timer's 5 %.
    timer->setTimerType(Qt::PreciseTimer);
    const double ms = std::max(1.0, std::round(intervalSeconds * 1000.0));
    timer->setInterval(static_cast<int>(std::min(ms, 2147483647.0)));
    QObject::connect(timer.get(), &QTimer::timeout, timer.get(), std::move(action));
    timer->start();
    timers_.push_back(std::move(timer));
}

}  // namespace banko
