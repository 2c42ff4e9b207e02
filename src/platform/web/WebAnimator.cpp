// Fades kept for the page to draw.
#include "platform/web/WebAnimator.h"

#include <algorithm>
#include <utility>

namespace banko {

WebAnimator::WebAnimator(std::function<double()> nowMs) : nowMs(std::move(nowMs)) {}

void WebAnimator::animateAlpha(View& view, double toAlpha, double seconds) {
    double from = view.alpha;
    if (const std::optional<Fade> running = fadeOf(view)) {
        const double done = running->durationMs > 0 ? running->elapsedMs / running->durationMs : 1.0;
        from = running->from + (running->to - running->from) * done;
    }
    view.alpha = toAlpha;
    fades[&view] = Running{view.weak_from_this(), from, toAlpha, nowMs(), std::max(0.0, seconds * 1000.0)};
}

std::optional<WebAnimator::Fade> WebAnimator::fadeOf(const View& view) {
    const auto it = fades.find(&view);
    if (it == fades.end()) return std::nullopt;
    const Running& running = it->second;
    const double elapsed = nowMs() - running.startMs;
    // The weak pointer tells a view that is gone from a new one made at the same address.
    if (running.view.lock().get() != &view || elapsed >= running.durationMs) {
        fades.erase(it);
        return std::nullopt;
    }
    return Fade{running.from, running.to, running.durationMs, std::max(0.0, elapsed)};
}

}  // namespace banko
