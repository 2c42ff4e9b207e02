// The device's local wall clock, read through Qt, and its steady clock.
#pragma once

#include "platform/Clock.h"

namespace banko {

// Local date and time in the system's time zone; the steady clock is the system's monotonic
// one. Any thread.
class QtClock : public Clock {
public:
    LocalDateTime now() override;
    int64_t steadySeconds() override;
};

}  // namespace banko
