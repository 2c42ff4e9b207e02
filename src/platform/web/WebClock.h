// The browser's clocks: wall time from Date, steady time from performance.now().
#pragma once

#include "platform/Clock.h"

namespace banko {

// The local time is the browser's, in the time zone it runs in. The steady clock starts at
// the page's load and only moves on.
class WebClock : public Clock {
public:
    LocalDateTime now() override;
    int64_t steadySeconds() override;
};

}  // namespace banko
