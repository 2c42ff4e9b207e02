// The repeating timer of a browser page, driven from a dedicated worker.
#pragma once

#include <functional>
#include <map>

#include "platform/Scheduling.h"

namespace banko {

// A worker's timer fires each timer and the page runs its action: browsers slow a hidden
// tab's own timers to once a minute, but not a worker's, so a one-second clock keeps its pace
// when the caller switches tabs. Never stopped; lives as long as the page.
class WorkerTimer : public RepeatingTimer {
public:
    void scheduleRepeating(double intervalSeconds, std::function<void()> action) override;

    // Timer `id` fired: runs its action. For the page's bridge.
    void fire(int id);

private:
    std::map<int, std::function<void()>> actions;
    int nextId = 1;
};

}  // namespace banko
