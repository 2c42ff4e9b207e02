// Fades views on the Qt screen: the model alpha changes at once, the drawing follows over time.
#pragma once

#include <QTimer>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "platform/Animator.h"

namespace banko {

// Main thread only. Keeps one fade per view; a new fade of the same view starts from the
// alpha on screen at that moment, so nothing jumps.
class QtAnimator : public Animator {
public:
    // `nowMs` is a monotonic clock in milliseconds; tests pass their own.
    explicit QtAnimator(std::function<int64_t()> nowMs = {});

    void animateAlpha(View& view, double toAlpha, double seconds) override;

    // The alpha to draw for `view` now: its model alpha unless a fade is under way.
    double presentationAlpha(const View& view) const;
    bool animating() const { return !fades.empty(); }

    // Called at about 60 Hz while a fade runs, and once more when the last one ends.
    void setFrameCallback(std::function<void()> callback) { onFrame = std::move(callback); }

private:
    struct Fade {
        std::weak_ptr<const View> view;  // a fade of a view that is gone is dropped
        double from = 0, to = 0;
        int64_t startMs = 0;
        int64_t durationMs = 0;
    };
    double valueAt(const Fade& fade, int64_t now) const;
    void frame();

    std::function<int64_t()> nowMs;
    std::function<void()> onFrame;
    std::map<const View*, Fade> fades;
    QTimer frameTimer;
};

}  // namespace banko
