// The main queue and the repeating timer.
#pragma once

#include <functional>

namespace banko {

// Work handed to the main thread, run after the current work item returns, in order.
class MainQueue {
public:
    virtual ~MainQueue() = default;
    virtual void post(std::function<void()> work) = 0;
};

// A repeating timer on the main run loop. A scheduled timer is never stopped.
class RepeatingTimer {
public:
    virtual ~RepeatingTimer() = default;
    virtual void scheduleRepeating(double intervalSeconds, std::function<void()> action) = 0;
};

}  // namespace banko
