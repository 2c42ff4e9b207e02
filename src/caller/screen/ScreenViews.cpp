// Finding views by tag through the scratch variables, and making labels, buttons and panels.
#include "caller/screen/ScreenViews.h"

namespace banko {

// The root view exists from construction, so root() and every find work before anything is built;
// `scratch` must outlive this object.
ScreenViews::ScreenViews(ScratchViews& scratch) : scratch(scratch), rootView(std::make_shared<View>()) {}

// asLabel gives null when the tagged view is missing or is not a Label. On a miss lblWork keeps
// the label from the previous find. shared_from_this needs the view to be owned by a shared_ptr,
// which every view made here is.
Label* ScreenViews::findLabel(int tag) {
    Label* label = asLabel(rootView->viewWithTag(tag));
    if (label) scratch.lblWork = std::static_pointer_cast<Label>(label->shared_from_this());
    return label;
}

Button* ScreenViews::findButton(int tag) {
    Button* button = asButton(rootView->viewWithTag(tag));
    if (button) scratch.btnWork = std::static_pointer_cast<Button>(button->shared_from_this());
    return button;
}

// An unknown tag, or a tag that belongs to a button, changes nothing and reports nothing.
void ScreenViews::showText(int tag, const std::string& text) {
    if (Label* label = findLabel(tag)) label->text = text;
}

void ScreenViews::showImage(int tag, const std::string& imageName) {
    if (Button* button = findButton(tag)) button->imageName = imageName;
}

// Titles take tag::none (0), so viewWithTag is never used to look them up again.
std::shared_ptr<Label> ScreenViews::makeLabel(int tag, const std::string& text, View* parent, Rect frame,
                                              double fontSize) {
    auto label = std::make_shared<Label>(frame);
    label->tag = tag;
    label->text = text;
    label->fontSize = fontSize;
    if (parent) parent->addSubview(label);
    return label;
}

std::shared_ptr<Button> ScreenViews::makeButton(int tag, const std::string& imageName, Rect frame, bool enabled,
                                                View* parent) {
    auto button = std::make_shared<Button>(frame);
    button->tag = tag;
    button->imageName = imageName;
    // A disabled button only differs in its alpha of 0.4; nothing else about it is set here.
    button->alpha = enabled ? 1.0 : 0.4;
    if (parent) parent->addSubview(button);
    return button;
}

// Walks the whole table on each call. Buttons are added in table order, so later rows sit above
// earlier ones in `parent`.
void ScreenViews::makeButtons(ButtonHome home, const ScreenGeometry& screen, View* parent) {
    for (const ButtonSpec& spec : buttonSpecs()) {
        if (spec.home == home) makeButton(spec.tag, spec.imageAtLaunch(), spec.placement.frameOn(screen), true, parent);
    }
}

// A panel always goes onto the root view, above everything added before it, whatever panel is
// open.
std::shared_ptr<ScrollView> ScreenViews::addPanel(Rect frame, Color background) {
    auto panel = std::make_shared<ScrollView>(frame);
    panel->backgroundColor = background;
    panel->alpha = 0.0;
    rootView->addSubview(panel);
    return panel;
}

}  // namespace banko
