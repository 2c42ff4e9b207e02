// View fades for a page: the model alpha changes at once, the page animates the drawing.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "platform/Animator.h"

namespace banko {

// Main thread only. Keeps one fade per view, which whoever draws the tree asks for; a new fade
// of the same view starts from the alpha drawn at that moment, so nothing jumps.
class WebAnimator : public Animator {
public:
    // `nowMs` is a monotonic clock in milliseconds.
    explicit WebAnimator(std::function<double()> nowMs);

    void animateAlpha(View& view, double toAlpha, double seconds) override;

    // A fade under way: linear from `from` to `to` over `durationMs`, of which `elapsedMs` have passed.
    struct Fade {
        double from = 0, to = 1, durationMs = 0, elapsedMs = 0;
        bool operator==(const Fade&) const = default;
    };
    // The fade of `view` now, if one is under way; one that has ended, or whose view is gone, is dropped.
    std::optional<Fade> fadeOf(const View& view);

private:
    struct Running {
        std::weak_ptr<const View> view;
        double from = 0, to = 1, startMs = 0, durationMs = 0;
    };

    std::function<double()> nowMs;
    std::map<const View*, Running> fades;
};

}  // namespace banko
