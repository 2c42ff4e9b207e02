// A stored time as players read it: UTC, ISO 8601 with milliseconds.
#include "server/game/UtcTime.h"

#include <chrono>
#include <cstdio>

namespace banko::server {

std::string utcTimeText(std::int64_t epochMs) {
    using namespace std::chrono;
    const sys_time<milliseconds> at{milliseconds(epochMs)};
    // floor, not truncation, keeps times before 1970 on the right day. For example, -1 gives day
    // 1969-12-31 and a time of 23:59:59.999.
    const auto day = floor<days>(at);
    const year_month_day date{day};
    const hh_mm_ss<milliseconds> time{at - day};
    // The formatted text needs 24 characters for four-digit years. snprintf cuts off anything past
    // the buffer rather than overrunning it.
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()), static_cast<int>(time.hours().count()),
                  static_cast<int>(time.minutes().count()), static_cast<int>(time.seconds().count()),
                  static_cast<int>(time.subseconds().count()));
    return text;
}

}  // namespace banko::server
