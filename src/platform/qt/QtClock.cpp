// The device's local wall clock, read through Qt.
#include "platform/qt/QtClock.h"

#include <QDateTime>

namespace banko {

LocalDateTime QtClock::now() {
    const QDateTime local = QDateTime::currentDateTime();
    const QDate d = local.date();
    const QTime t = local.time();
    return {d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second()};
}

}  // namespace banko
