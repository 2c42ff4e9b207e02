// The device's local wall clock, read through Qt, and its steady clock.
#include "platform/qt/QtClock.h"

#include <QDateTime>

#include <chrono>

namespace banko {

LocalDateTime QtClock::now() {
    const QDateTime local = QDateTime::currentDateTime();
    const QDate d = local.date();
    const QTime t = local.time();
    return {d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second()};
}

int64_t QtClock::steadySeconds() {
    using namespace std::chrono;
    return duration_cast<seconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace banko
