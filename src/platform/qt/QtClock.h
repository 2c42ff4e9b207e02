// The device's local wall clock, read through Qt.
#pragma once

#include "platform/Clock.h"

namespace banko {

// Local date and time in the system's time zone. Any thread.
class QtClock : public Clock {
public:
    LocalDateTime now() override;
};

}  // namespace banko
