// The wrapped work: run it, then tell the screen, unless the gate is gone.
#include "caller/qt/RedrawingServices.h"

namespace banko {

// Captures only a weak pointer to the callback. Once the gate is destroyed, the lock fails and
// neither the work nor the callback runs. The callback runs after the work, and only if it holds a
// target.
std::function<void()> WorkGate::wrap(std::function<void()> work) const {
    return [weak = std::weak_ptr(state), work = std::move(work)] {
        const auto changed = weak.lock();
        if (!changed) return;
        if (work) work();
        if (*changed) (*changed)();
    };
}

// Works like the plain wrap, passing the HTTP result through to the completion.
HttpCompletion WorkGate::wrap(HttpCompletion completion) const {
    return [weak = std::weak_ptr(state), completion = std::move(completion)](const HttpResult& result) {
        const auto changed = weak.lock();
        if (!changed) return;
        if (completion) completion(result);
        if (*changed) (*changed)();
    };
}

void RedrawingAlertPresenter::present(Alert alert) {
    // Only actions that have a handler are wrapped; an action without one stays without one.
    for (AlertAction& action : alert.actions) {
        if (action.handler) action.handler = gate.wrap(std::move(action.handler));
    }
    inner.present(std::move(alert));
}

}  // namespace banko
