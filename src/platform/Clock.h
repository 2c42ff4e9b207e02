// The device's local wall clock, and its steady clock.
#pragma once

#include <cstdint>

namespace banko {

// A local calendar date and time of day, as the device's time zone gives it.
struct LocalDateTime {
    int year = 1970;
    int month = 1;   // 1..12
    int day = 1;     // 1..31
    int hour = 0;    // 0..23
    int minute = 0;  // 0..59
    int second = 0;  // 0..59

    // Days since 1970-01-01 of this date (proleptic Gregorian), for moving a date and time
    // by a number of seconds.
    int64_t daysSinceEpoch() const;
};

class Clock {
public:
    virtual ~Clock() = default;
    // The current local date and time. It jumps when the clock is set (the daylight-saving
    // changes, a corrected clock) and starts the day again at midnight.
    virtual LocalDateTime now() = 0;
    // Whole seconds of a clock that only ever moves on, one second a second, whatever is done
    // to the wall clock; its zero is arbitrary. For measuring how long things take.
    virtual int64_t steadySeconds() = 0;
};

}  // namespace banko
