/*
 * Builds the controller's root view and the address used for deleting records, and looks up views
 * by tag on that root. Each lookup also keeps a shared owner of the view it found in the state's
 * work slot. It also makes hidden panels, fills the pool label and maps each parent kind to the
 * view it names.
 */
#include "caller/app/ViewController.h"

#include <string>
#include <utility>

namespace banko {

ViewController::ViewController(Services& services, ServerConfig config)
    : s(services), serverConfig(std::move(config)), root(std::make_shared<View>()) {
    // The delete address is built once, here, from the configured base, so a later change to
    // serverBaseUrl does not reach it.
    g.urlDelete = serverConfig.serverBaseUrl + "/Kuglesalen/Spille/BankoDelete.php";
}

Label* ViewController::findLabel(int tag) {
    Label* label = asLabel(root->viewWithTag(tag));
    // When no view has the tag, or that view is not a label, nothing is returned and lblWork keeps
    // its earlier label.
    if (label) g.lblWork = std::static_pointer_cast<Label>(label->shared_from_this());
    return label;
}

Button* ViewController::findButton(int tag) {
    Button* button = asButton(root->viewWithTag(tag));
    if (button) g.btnWork = std::static_pointer_cast<Button>(button->shared_from_this());
    return button;
}

std::shared_ptr<ScrollView> ViewController::addPanel(Rect frame, Color background) {
    auto panel = std::make_shared<ScrollView>(frame);
    panel->backgroundColor = background;
    // Panels start at alpha 0, so one is on the root but unseen until something raises its alpha.
    panel->alpha = 0.0;
    root->addSubview(panel);
    return panel;
}

void ViewController::showPoolWithLanguage() {
    if (Label* pool = findLabel(3)) {
        // With strLanguage "X" and 90 numbers left in the pool, the label reads "(X 90)".
        pool->text = "(" + g.strLanguage + " " + std::to_string(g.arrAllNumbers.size()) + ")";
    }
}

View* ViewController::parentView(Parent parent) {
    switch (parent) {
        case Parent::Root: return root.get();
        case Parent::CheckBoard: return g.viewCheck.get();
        case Parent::IntervalPanel: return g.viewSeconds.get();
        case Parent::MessagePanel: return g.viewMessage.get();
    }
    // Reached only for a value outside the enum's four cases.
    return nullptr;
}

}  // namespace banko
