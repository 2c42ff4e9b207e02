// The repeating timer on the main thread's Qt event loop.
#pragma once

#include <QTimer>
#include <memory>
#include <vector>

#include "platform/Scheduling.h"

namespace banko {

// Each `scheduleRepeating` starts one more repeating QTimer that runs for the life of this
// object; none is ever stopped. The actions run on the thread that owns this object.
// REQUIRES: made and called on the main thread, with a Qt event loop.
class QtRepeatingTimer : public RepeatingTimer {
public:
    void scheduleRepeating(double intervalSeconds, std::function<void()> action) override;

    // How many timers have been scheduled; lets the window check that it started one.
    size_t timerCount() const { return timers_.size(); }

private:
    std::vector<std::unique_ptr<QTimer>> timers_;
};

}  // namespace banko
