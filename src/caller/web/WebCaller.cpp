// The page's presses, keys and typing, to the caller's one button action and its fields.
#include "caller/web/WebCaller.h"

#include <memory>
#include <utility>

#include "caller/screen/KeyPresses.h"

namespace banko {

namespace {

Language languageOfDevice(const Services& services) { return languageOf(services.device->languageCode()); }

}  // namespace

WebCaller::WebCaller(const Services& services, ServerConfig config, WebAnimator* animator)
    : vc(services, std::move(config)), tree(languageOfDevice(services), animator) {}

void WebCaller::start() {
    vc.viewDidLoad();
    vc.viewDidAppear();
}

void WebCaller::press(int tag) {
    View& root = vc.rootView();
    Button* button = asButton(root.viewWithTag(tag));
    if (!button) return;
    const Rect frame = frameOnScreen(*button);
    if (root.hitTest(frame.x + frame.width / 2, frame.y + frame.height / 2) != button) return;
    // The button stays alive through its action, which may take it out of the tree.
    const std::shared_ptr<View> keep = button->shared_from_this();
    vc.fcButtonAction(*button);
}

bool WebCaller::pressKey(char key) {
    Button* button = buttonForKey(vc.rootView(), key);
    if (!button) return false;
    const std::shared_ptr<View> keep = button->shared_from_this();
    vc.fcButtonAction(*button);
    return true;
}

bool WebCaller::setFieldText(uint64_t id, std::string text) {
    TextField* field = asTextField(tree.find(vc.rootView(), id));
    if (!field) return false;
    field->text = std::move(text);
    return true;
}

const std::string& WebCaller::viewTree() {
    lastTree = tree.of(vc.rootView());
    return lastTree;
}

}  // namespace banko
