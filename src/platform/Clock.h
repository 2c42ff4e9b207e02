// The device's local wall clock.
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

    // Days since 1970-01-01 of this date (proleptic Gregorian); lets a caller carry a
    // time of day across midnight without a jump.
    int64_t daysSinceEpoch() const;
};

class Clock {
public:
    virtual ~Clock() = default;
    // The current local date and time.
    virtual LocalDateTime now() = 0;
};

}  // namespace banko
