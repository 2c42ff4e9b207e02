// Finding views by tag through the scratch variables, and making labels, buttons and panels.
#include "caller/screen/ScreenViews.h"

namespace banko {

ScreenViews::ScreenViews(GameState& g) : g(g), rootView(std::make_shared<View>()) {}

Label* ScreenViews::findLabel(int tag) {
    Label* label = asLabel(rootView->viewWithTag(tag));
    if (label) g.lblWork = std::static_pointer_cast<Label>(label->shared_from_this());
    return label;
}

Button* ScreenViews::findButton(int tag) {
    Button* button = asButton(rootView->viewWithTag(tag));
    if (button) g.btnWork = std::static_pointer_cast<Button>(button->shared_from_this());
    return button;
}

void ScreenViews::showText(int tag, const std::string& text) {
    if (Label* label = findLabel(tag)) label->text = text;
}

void ScreenViews::showImage(int tag, const std::string& imageName) {
    if (Button* button = findButton(tag)) button->imageName = imageName;
}

std::shared_ptr<Label> ScreenViews::makeLabel(int tag, const std::string& text, Parent parent, Rect frame,
                                              double fontSize) {
    auto label = std::make_shared<Label>(frame);
    label->tag = tag;
    label->text = text;
    label->fontSize = fontSize;
    if (View* target = parentView(parent)) target->addSubview(label);
    return label;
}

std::shared_ptr<Button> ScreenViews::makeButton(int tag, const std::string& imageName, Rect frame, bool enabled,
                                                Parent parent) {
    auto button = std::make_shared<Button>(frame);
    button->tag = tag;
    button->imageName = imageName;
    button->alpha = enabled ? 1.0 : 0.4;
    if (View* target = parentView(parent)) target->addSubview(button);
    return button;
}

std::shared_ptr<ScrollView> ScreenViews::addPanel(Rect frame, Color background) {
    auto panel = std::make_shared<ScrollView>(frame);
    panel->backgroundColor = background;
    panel->alpha = 0.0;
    rootView->addSubview(panel);
    return panel;
}

View* ScreenViews::parentView(Parent parent) {
    switch (parent) {
        case Parent::Root: return rootView.get();
        case Parent::CheckBoard: return g.viewCheck.get();
        case Parent::IntervalPanel: return g.viewSeconds.get();
        case Parent::MessagePanel: return g.viewMessage.get();
    }
    return nullptr;
}

}  // namespace banko
