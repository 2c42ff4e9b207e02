// Keeping a tablet's screen on while calling, with the Screen Wake Lock.
#pragma once

#include "platform/IdleTimer.h"

namespace banko {

// Disabling the idle timer holds a screen wake lock, taken again whenever the page becomes
// visible while it is wanted (the browser lets it go when the page is hidden); enabling it lets
// the lock go. Where the browser has no wake lock (no https, an older browser) nothing happens.
class WakeLockIdleTimer : public IdleTimer {
public:
    void setIdleTimerDisabled(bool disabled) override;
};

}  // namespace banko
