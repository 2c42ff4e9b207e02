/*
 * Checks the view tree: lookup by tag that tests the view itself before a depth-first walk of its
 * subviews, moving a view between parents, removal while the shared_ptr keeps the view alive, hit
 * testing that picks the topmost subview taking touches and skips labels and near-transparent
 * views, and kind casts that give null for the wrong kind.
 */
#include "platform/ViewTree.h"

#include <gtest/gtest.h>

namespace banko {
namespace {

// The default 100x100 frame at the origin is all the tag and parent tests need; hit tests pass
// their own frames.
std::shared_ptr<View> makeView(int tag, Rect frame = {0, 0, 100, 100}) {
    auto view = std::make_shared<View>(ViewKind::Plain, frame);
    view->tag = tag;
    return view;
}

TEST(ViewTree, FindsByTagItselfFirstThenDepthFirstInOrder) {
    auto root = makeView(0);
    auto a = makeView(1);
    auto a1 = makeView(7);
    auto b = makeView(7);
    root->addSubview(a);
    a->addSubview(a1);
    root->addSubview(b);

    EXPECT_EQ(root->viewWithTag(0), root.get());
    EXPECT_EQ(root->viewWithTag(7), a1.get()) << "the first subtree is searched before the next sibling";
    EXPECT_EQ(b->viewWithTag(7), b.get());
    EXPECT_EQ(root->viewWithTag(99), nullptr);
}

TEST(ViewTree, RemovedViewLeavesTheTreeButLivesOnInItsVariable) {
    auto root = makeView(0);
    // The shared_ptr held in panel keeps the view alive after removal, so the second removal at
    // the end acts on a live view with no parent.
    auto panel = std::make_shared<ScrollView>(Rect{0, 70, 100, 100});
    panel->tag = 5;
    root->addSubview(panel);
    panel->removeFromSuperview();
    EXPECT_EQ(root->viewWithTag(5), nullptr);
    EXPECT_EQ(panel->superview(), nullptr);
    EXPECT_TRUE(root->subviews().empty());
    panel->removeFromSuperview();  // harmless a second time
}

TEST(ViewTree, AddingToAnotherParentMovesTheView) {
    auto first = makeView(1);
    auto second = makeView(2);
    auto child = makeView(3);
    first->addSubview(child);
    // child is not removed from first by hand: adding it to second takes it out of first's
    // subviews.
    second->addSubview(child);
    EXPECT_TRUE(first->subviews().empty());
    EXPECT_EQ(child->superview(), second.get());
}

TEST(ViewTree, TouchGoesToTopmostViewThatTakesTouches) {
    auto root = makeView(0, {0, 0, 300, 300});
    auto lower = std::make_shared<Button>(Rect{10, 10, 50, 50});
    auto upper = std::make_shared<Button>(Rect{30, 30, 50, 50});
    auto label = std::make_shared<Label>(Rect{0, 0, 300, 300});
    root->addSubview(lower);
    root->addSubview(upper);
    root->addSubview(label);

    // Later subviews lie on top: label, added last, is skipped, and upper, added after lower, wins
    // where the two overlap (30 to 60 on both axes).
    EXPECT_EQ(root->hitTest(40, 40), upper.get()) << "the label on top takes no touches";
    EXPECT_EQ(root->hitTest(15, 15), lower.get());
    // (200, 200) lies on no button and the label is skipped, so the root itself answers; (400, 10)
    // lies outside the root's 300-wide frame.
    EXPECT_EQ(root->hitTest(200, 200), root.get());
    EXPECT_EQ(root->hitTest(400, 10), nullptr);

    upper->alpha = 0.009;
    EXPECT_EQ(root->hitTest(40, 40), lower.get()) << "a nearly transparent button takes no touches";
}

TEST(ViewTree, TransparentPanelPassesTouchesToWhatLiesBelow) {
    auto root = makeView(0, {0, 0, 300, 300});
    auto button = std::make_shared<Button>(Rect{10, 80, 50, 50});
    auto panel = std::make_shared<ScrollView>(Rect{0, 70, 300, 150});
    auto inner = std::make_shared<Button>(Rect{0, 0, 50, 50});
    panel->addSubview(inner);
    root->addSubview(button);
    root->addSubview(panel);

    panel->alpha = 0.0;
    EXPECT_EQ(root->hitTest(20, 90), button.get());
    panel->alpha = 1.0;
    // The point (20, 90) in the root is (20, 20) in the panel at y 70, inside inner's 50x50 frame.
    EXPECT_EQ(root->hitTest(20, 90), inner.get()) << "subview coordinates are relative to the panel";
    EXPECT_EQ(root->hitTest(200, 200), panel.get()) << "an opaque panel blocks what lies below";
}

TEST(ViewTree, KindCastsCheckTheKind) {
    Label label;
    Button button;
    EXPECT_EQ(asLabel(&label), &label);
    EXPECT_EQ(asButton(&label), nullptr);
    EXPECT_EQ(asButton(&button), &button);
    EXPECT_EQ(asTextField(nullptr), nullptr);
}

}  // namespace
}  // namespace banko
