// The main queue of a browser page: work run after the current task, in order.
#pragma once

#include <deque>
#include <functional>

#include "platform/Scheduling.h"

namespace banko {

// Work posted runs as a microtask once the page's current task (a press, a tick, a reply) has
// returned, and work posted meanwhile runs in the same turn, in order. Lives as long as the page.
class WebMainQueue : public MainQueue {
public:
    void post(std::function<void()> work) override;

    // Runs what is queued, including work queued meanwhile, until none is left. For the page's bridge.
    void run();

private:
    std::deque<std::function<void()>> pending;
    bool scheduled = false;
};

}  // namespace banko
