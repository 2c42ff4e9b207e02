// Queued work, run from a microtask of the page.
#include "platform/web/WebMainQueue.h"

#include <emscripten.h>

#include <utility>

namespace banko {

namespace {

// The page is given this queue's address, and later passes the same address back to
// bankoMainQueueRun.
EM_JS(void, bankoScheduleMainQueue, (WebMainQueue * queue), { Module.platform.mainQueue.schedule(queue); });

}  // namespace

void WebMainQueue::post(std::function<void()> work) {
    pending.push_back(std::move(work));
    // Only the first post since the last run asks the page for a turn; later posts just join the
    // deque, so one run drains them all.
    if (scheduled) return;
    scheduled = true;
    bankoScheduleMainQueue(this);
}

void WebMainQueue::run() {
    // Cleared first, so work posted while this loop runs is drained by it; the extra run that such
    // a post asks for then finds the deque empty.
    scheduled = false;
    while (!pending.empty()) {
        std::function<void()> work = std::move(pending.front());
        pending.pop_front();
        if (work) work();
    }
}

}  // namespace banko

// Exported under a C name so the page's script can call it with the pointer it was handed.
extern "C" EMSCRIPTEN_KEEPALIVE void bankoMainQueueRun(banko::WebMainQueue* queue) { queue->run(); }
