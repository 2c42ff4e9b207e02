// Fades kept for the page: the model alpha at once, the drawing over time from what is drawn.
#include "platform/web/WebAnimator.h"

#include <gtest/gtest.h>

#include <memory>

namespace banko {
namespace {

// The animator reads the clock through `now`, so time passes only when a test adds to it. The
// durations are given in seconds and appear as milliseconds, so 1.0 shows as 1000.
struct Fades {
    double now = 1000;
    WebAnimator animator{[this] { return now; }};
};

TEST(WebAnimator, SetsTheModelAlphaAtOnceAndTellsTheFadeUntilItEnds) {
    Fades f;
    auto panel = std::make_shared<ScrollView>();
    panel->alpha = 0;
    f.animator.animateAlpha(*panel, 1.0, 1.0);
    EXPECT_EQ(panel->alpha, 1.0);
    EXPECT_EQ(f.animator.fadeOf(*panel), (WebAnimator::Fade{0, 1, 1000, 0}));
    f.now += 400;
    EXPECT_EQ(f.animator.fadeOf(*panel), (WebAnimator::Fade{0, 1, 1000, 400}));
    f.now += 600;
    // Once the elapsed time reaches the whole duration, fadeOf has nothing to tell.
    EXPECT_FALSE(f.animator.fadeOf(*panel)) << "an ended fade is no longer told";
    EXPECT_FALSE(f.animator.fadeOf(*panel));
}

TEST(WebAnimator, ANewFadeStartsFromWhatIsDrawn) {
    Fades f;
    auto panel = std::make_shared<ScrollView>();
    panel->alpha = 0;
    f.animator.animateAlpha(*panel, 1.0, 1.0);
    f.now += 250;
    f.animator.animateAlpha(*panel, 0.0, 0.5);
    EXPECT_EQ(panel->alpha, 0.0);
    // At 250 ms into a 1000 ms fade from 0 to 1, the drawing stands at 0.25, and the new fade
    // starts there, not at the old model alpha.
    EXPECT_EQ(f.animator.fadeOf(*panel), (WebAnimator::Fade{0.25, 0, 500, 0}));

    // A plain View that no shared_ptr holds stands for a view outside any tree.
    View unowned;
    f.animator.animateAlpha(unowned, 1.0, 1.0);
    EXPECT_FALSE(f.animator.fadeOf(unowned)) << "a view outside any tree is drawn by nobody";
}

}  // namespace
}  // namespace banko
