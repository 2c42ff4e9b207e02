// The view tree's structure: adding and removing subviews, finding by tag and hit-testing.
#include "platform/ViewTree.h"

#include <algorithm>

namespace banko {

// A null child or the view itself is ignored. The child first leaves any old parent, so it always
// has one superview, and re-adding it to the same parent moves it to the end, on top.
void View::addSubview(const std::shared_ptr<View>& child) {
    if (!child || child.get() == this) return;
    // child may be the very shared_ptr stored in the old parent's list. Copying it first keeps the
    // view alive while that entry is erased.
    const std::shared_ptr<View> keep = child;  // survives leaving its old parent
    keep->removeFromSuperview();
    keep->superview_ = this;
    subviews_.push_back(keep);
}

// superview_ is cleared before the erase, since the erase may drop the last reference to this
// view.
void View::removeFromSuperview() {
    View* parent = superview_;
    if (!parent) return;
    superview_ = nullptr;
    auto& siblings = parent->subviews_;
    siblings.erase(std::remove_if(siblings.begin(), siblings.end(),
                                  [this](const std::shared_ptr<View>& v) { return v.get() == this; }),
                   siblings.end());
}

// The search is depth first: the view itself, then each child's subtree in order. The first match
// wins.
View* View::viewWithTag(int wanted) {
    if (tag == wanted) return this;
    for (const auto& child : subviews_) {
        if (View* found = child->viewWithTag(wanted)) return found;
    }
    return nullptr;
}

// The point is in the parent's coordinates and is shifted into this view's own for the children: a
// frame at x 10 turns x 15 into 5. Later subviews lie on top, so they are tried first. A view with
// alpha below 0.01 hides itself and its whole subtree from touches.
View* View::hitTest(double x, double y) {
    if (alpha < 0.01 || !frame.contains(x, y)) return nullptr;
    const double localX = x - frame.x;
    const double localY = y - frame.y;
    for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
        if (View* hit = (*it)->hitTest(localX, localY)) return hit;
    }
    return takesTouches() ? this : nullptr;
}

// The kind is checked before the static_cast. A null view or one of another kind gives null.
Label* asLabel(View* view) { return view && view->kind() == ViewKind::Label ? static_cast<Label*>(view) : nullptr; }

Button* asButton(View* view) { return view && view->kind() == ViewKind::Button ? static_cast<Button*>(view) : nullptr; }

TextField* asTextField(View* view) {
    return view && view->kind() == ViewKind::TextField ? static_cast<TextField*>(view) : nullptr;
}

}  // namespace banko
