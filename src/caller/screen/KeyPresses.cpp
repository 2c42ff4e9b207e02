// Keys to buttons: the table's keys, and Esc by the open panel.
#include "caller/screen/KeyPresses.h"

#include "caller/screen/ButtonSpec.h"
#include "caller/screen/IntervalChoices.h"

namespace banko {

namespace {

// A button counts only when a hit test at its centre lands on it. frameOnScreen gives that centre
// in the coordinates root is tested in. A missing button, or one under another view, gives null.
Button* reachable(View& root, int wanted) {
    Button* button = asButton(root.viewWithTag(wanted));
    if (!button) return nullptr;
    const Rect frame = frameOnScreen(*button);
    return root.hitTest(frame.x + frame.width / 2, frame.y + frame.height / 2) == button ? button : nullptr;
}

// The interval panel's choice whose image is the interval now in force.
Button* choiceInForce(View& panel, View& root) {
    // Label 6's text is matched against each choice's image name, so a label showing "8" finds the
    // choice whose image is "8". A label that matches no choice gives null.
    const Label* shown = asLabel(root.viewWithTag(tag::intervalLabel));
    if (!shown) return nullptr;
    for (const IntervalChoice& c : intervalChoices) {
        Button* choice = asButton(panel.viewWithTag(c.tag));
        if (choice && choice->imageName == shown->text) return choice;
    }
    return nullptr;
}

// The panel's own button that Esc presses in the table of buttons, or 0.
int escapeTagIn(const View& panel) {
    // Only the panel's direct children are searched, and only those that are buttons are looked up
    // in the table.
    for (const auto& child : panel.subviews()) {
        const ButtonSpec* spec = child->kind() == ViewKind::Button ? buttonSpecWithTag(child->tag) : nullptr;
        if (spec && spec->key == escapeKey) return spec->tag;
    }
    return 0;
}

Button* closingButton(View& root) {
    const auto& panels = root.subviews();
    // Root's children are walked from last added to first, so the topmost scroll view that fits a
    // rule decides. A scroll view that fits none of the three rules is passed over.
    for (auto it = panels.rbegin(); it != panels.rend(); ++it) {
        View& panel = **it;
        if (panel.kind() != ViewKind::ScrollView) continue;
        if (const int own = escapeTagIn(panel)) return reachable(root, own);
        if (panel.viewWithTag(tag::checkBoardTitle)) return reachable(root, tag::checkBoard);
        if (panel.viewWithTag(intervalChoices.front().tag)) {
            Button* choice = choiceInForce(panel, root);
            return choice ? reachable(root, choice->tag) : nullptr;
        }
    }
    return nullptr;
}

}  // namespace

Rect frameOnScreen(const View& view) {
    Rect frame = view.frame;
    // Every ancestor's origin up to and including the root is added. A button at (10, 20) in a
    // panel at (1, 70) under a root at (0, 0) lands at (11, 90).
    for (const View* v = view.superview(); v; v = v->superview()) {
        frame.x += v->frame.x;
        frame.y += v->frame.y;
    }
    return frame;
}

Button* buttonForKey(View& root, char key) {
    // Esc goes by the open panels; other keys go by the table. A key the table lacks gives null.
    if (key == escapeKey) return closingButton(root);
    const ButtonSpec* spec = buttonSpecWithKey(key);
    return spec ? reachable(root, spec->tag) : nullptr;
}

}  // namespace banko
