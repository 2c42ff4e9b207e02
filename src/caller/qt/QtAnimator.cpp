// Fades on a monotonic clock, eased in and out, with a frame timer only while one runs.
#include "caller/qt/QtAnimator.h"

#include <QEasingCurve>
#include <QElapsedTimer>
#include <QPointF>

#include <algorithm>

namespace banko {

namespace {
// The ease-in-ease-out curve that view animations use by default on a phone.
const QEasingCurve& fadeCurve() {
    static const QEasingCurve curve = [] {
        QEasingCurve c(QEasingCurve::BezierSpline);
        c.addCubicBezierSegment(QPointF(0.42, 0.0), QPointF(0.58, 1.0), QPointF(1.0, 1.0));
        return c;
    }();
    return curve;
}
}  // namespace

QtAnimator::QtAnimator(std::function<int64_t()> now) : nowMs(std::move(now)) {
    if (!nowMs) {
        auto started = std::make_shared<QElapsedTimer>();
        started->start();
        nowMs = [started] { return started->elapsed(); };
    }
    frameTimer.setInterval(16);
    frameTimer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&frameTimer, &QTimer::timeout, [this] { frame(); });
}

void QtAnimator::animateAlpha(View& view, double toAlpha, double seconds) {
    const int64_t now = nowMs();
    const double from = presentationAlpha(view);
    view.alpha = toAlpha;
    if (seconds <= 0 || from == toAlpha) {
        fades.erase(&view);
    } else {
        fades[&view] = Fade{view.weak_from_this(), from, toAlpha, now, static_cast<int64_t>(seconds * 1000.0)};
        if (!frameTimer.isActive()) frameTimer.start();
    }
    if (onFrame) onFrame();
}

double QtAnimator::valueAt(const Fade& fade, int64_t now) const {
    if (fade.durationMs <= 0) return fade.to;
    const double t =
        std::clamp(static_cast<double>(now - fade.startMs) / static_cast<double>(fade.durationMs), 0.0, 1.0);
    return fade.from + (fade.to - fade.from) * fadeCurve().valueForProgress(t);
}

double QtAnimator::presentationAlpha(const View& view) const {
    auto it = fades.find(&view);
    if (it == fades.end()) return view.alpha;
    const Fade& fade = it->second;
    // A later change of the model alpha (not through a fade) wins over the fade.
    if (fade.view.expired() || view.alpha != fade.to) return view.alpha;
    if (nowMs() - fade.startMs >= fade.durationMs) return fade.to;
    return valueAt(fade, nowMs());
}

void QtAnimator::frame() {
    const int64_t now = nowMs();
    std::erase_if(fades, [now](const auto& entry) {
        const Fade& fade = entry.second;
        return fade.view.expired() || now - fade.startMs >= fade.durationMs;
    });
    if (fades.empty()) frameTimer.stop();
    if (onFrame) onFrame();
}

}  // namespace banko
