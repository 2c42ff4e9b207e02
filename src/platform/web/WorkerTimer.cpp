// Timers started in the page's worker, and their firings.
#include "platform/web/WorkerTimer.h"

#include <emscripten.h>

#include <utility>

namespace banko {

namespace {

// The page starts a repeating timer in its worker, keyed by this object and the id. The interval
// is given in milliseconds.
EM_JS(void, bankoStartTimer, (WorkerTimer * timer, int id, double intervalMs),
      { Module.platform.timer.start(timer, id, intervalMs); });

}  // namespace

void WorkerTimer::scheduleRepeating(double intervalSeconds, std::function<void()> action) {
    // Ids start at 1 and only grow, so each action keeps its own entry; nothing removes one.
    const int id = nextId++;
    actions.emplace(id, std::move(action));
    bankoStartTimer(this, id, intervalSeconds * 1000.0);
}

void WorkerTimer::fire(int id) {
    const auto it = actions.find(id);
    // An unknown id, or an empty action, is ignored.
    if (it != actions.end() && it->second) it->second();
}

}  // namespace banko

// Exported under a C name so the page's script can report a firing with the pointer and id it was
// given.
extern "C" EMSCRIPTEN_KEEPALIVE void bankoTimerFired(banko::WorkerTimer* timer, int id) { timer->fire(id); }
