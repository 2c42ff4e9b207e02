// Fades: the model alpha at once, the drawn alpha over the given time, on a clock the test moves.
#include <gmock/gmock.h>

#include <QTest>

#include <memory>

#include "caller/qt/QtAnimator.h"

namespace banko {
namespace {

struct AnimatorTest : ::testing::Test {
    int64_t nowMs = 1000;
    QtAnimator animator{[this] { return nowMs; }};
    std::shared_ptr<ScrollView> panel = std::make_shared<ScrollView>(Rect{0, 70, 375, 150});
};

TEST_F(AnimatorTest, AFadeSetsTheModelAtOnceAndTheDrawingFollowsOverItsTime) {
    panel->alpha = 0.0;
    int frames = 0;
    animator.setFrameCallback([&] { ++frames; });

    animator.animateAlpha(*panel, 1.0, 1.0);
    EXPECT_EQ(panel->alpha, 1.0);  // hit-testing and the logic see the new value at once
    EXPECT_TRUE(animator.animating());
    EXPECT_EQ(animator.presentationAlpha(*panel), 0.0);
    EXPECT_GE(frames, 1);

    nowMs += 250;
    const double quarter = animator.presentationAlpha(*panel);
    nowMs += 250;
    const double half = animator.presentationAlpha(*panel);
    nowMs += 250;
    const double threeQuarters = animator.presentationAlpha(*panel);
    EXPECT_GT(quarter, 0.0);
    EXPECT_LT(quarter, half);
    EXPECT_NEAR(half, 0.5, 0.01);  // the ease-in-ease-out curve is symmetric
    EXPECT_LT(half, threeQuarters);
    EXPECT_LT(threeQuarters, 1.0);

    nowMs += 250;
    EXPECT_EQ(animator.presentationAlpha(*panel), 1.0);
}

TEST_F(AnimatorTest, ASecondFadeStartsFromWhatIsOnScreen) {
    panel->alpha = 0.0;
    animator.animateAlpha(*panel, 1.0, 1.0);
    nowMs += 500;
    const double shown = animator.presentationAlpha(*panel);
    animator.animateAlpha(*panel, 0.0, 2.0);
    EXPECT_EQ(panel->alpha, 0.0);
    EXPECT_DOUBLE_EQ(animator.presentationAlpha(*panel), shown);
    nowMs += 2000;
    EXPECT_EQ(animator.presentationAlpha(*panel), 0.0);
}

TEST_F(AnimatorTest, WithoutTimeOrChangeThereIsNoFade) {
    panel->alpha = 0.3;
    animator.animateAlpha(*panel, 0.8, 0.0);
    EXPECT_EQ(animator.presentationAlpha(*panel), 0.8);
    animator.animateAlpha(*panel, 0.8, 1.0);
    EXPECT_EQ(animator.presentationAlpha(*panel), 0.8);
    EXPECT_FALSE(animator.animating());
}

TEST_F(AnimatorTest, ALaterDirectChangeOfTheModelWinsOverTheFade) {
    panel->alpha = 0.0;
    animator.animateAlpha(*panel, 1.0, 1.0);
    nowMs += 100;
    panel->alpha = 0.4;
    EXPECT_EQ(animator.presentationAlpha(*panel), 0.4);
}

TEST_F(AnimatorTest, AViewThatGoesAwayMidFadeIsForgotten) {
    panel->alpha = 0.0;
    animator.animateAlpha(*panel, 1.0, 1.0);
    panel.reset();
    // A new view may take the old one's address; it must show its own alpha, not the fade.
    auto other = std::make_shared<ScrollView>();
    other->alpha = 1.0;
    EXPECT_EQ(animator.presentationAlpha(*other), 1.0);
    nowMs += 2000;
    EXPECT_EQ(animator.presentationAlpha(*other), 1.0);
}

TEST_F(AnimatorTest, FramesComeWhileAFadeRunsAndStopAfterIt) {
    int frames = 0;
    animator.setFrameCallback([&] { ++frames; });
    panel->alpha = 0.0;
    animator.animateAlpha(*panel, 1.0, 0.2);
    frames = 0;
    // The frame timer runs on real time; the fade's own clock stands still meanwhile.
    EXPECT_TRUE(QTest::qWaitFor([&] { return frames > 2; }, 5000));
    nowMs += 200;
    QTest::qWait(40);
    EXPECT_FALSE(animator.animating());
    const int afterEnd = frames;
    QTest::qWait(80);
    EXPECT_EQ(frames, afterEnd);
}

}  // namespace
}  // namespace banko
