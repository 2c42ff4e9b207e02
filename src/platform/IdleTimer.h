// The device's automatic dimming and locking.
#pragma once

namespace banko {

class IdleTimer {
public:
    virtual ~IdleTimer() = default;
    virtual void setIdleTimerDisabled(bool disabled) = 0;
};

}  // namespace banko
