// Putting one run of the caller together: the redraw hooks, the controller and the window.
#include "caller/qt/CallerApp.h"

namespace banko {

// Members are built in declaration order, so `fades`, `images` and `guide` exist before the screen
// takes them. The gate is built before the wrappers that keep a reference to it. `services` is
// filled only after those wrappers, so the controller is handed the wrapped services.
CallerApp::CallerApp(const Services& device, ServerConfig config, QSize screenPoints, CardSource* cards)
    : guide(device.device->languageCode()),
      screen(std::make_unique<ScreenWidget>(fades, images, screenPoints)),
      alertBoxes(screen.get()),
      printing(screen.get()),
      gate([this] { redraw(); }),
      mainQueue(*device.mainQueue, gate),
      timer(*device.timer, gate),
      http(*device.http, gate),
      alerts(alertBoxes, gate),
      services(withWindowServices(device)),
      vc(std::make_unique<ViewController>(services, std::move(config), cards)) {
    screen->setRoot(&vc->rootView());
    fades.setFrameCallback([this] { redraw(); });
    screen->setButtonGuide(&guide);
    // Clicks and keys alike go through the one button action.
    screen->setButtonAction([this](Button& button) {
        // Any button press may change the tree, so the screen is told after every action.
        vc->fcButtonAction(button);
        screen->treeChanged();
    });
    screen->setFirstShown([this] { vc->viewDidAppear(); });
}

// Runs before any member is destroyed. The frame callback is cleared so a late animator frame
// cannot call back in, and the root is cleared because `vc`, which owns the tree, is destroyed
// before `screen`.
CallerApp::~CallerApp() {
    fades.setFrameCallback({});
    printing.dismiss();
    screen->setRoot(nullptr);
}

// `device` arrives as a copy, so only the six window-side pointers change and every other service
// passes through untouched.
Services CallerApp::withWindowServices(Services device) {
    device.http = &http;
    device.mainQueue = &mainQueue;
    device.timer = &timer;
    device.alerts = &alerts;
    device.printController = &printing;
    device.animator = &fades;
    return device;
}

void CallerApp::redraw() {
    if (screen) screen->treeChanged();
}

// The load step runs before the first `treeChanged` and `show`, so the first paint already sees
// the loaded tree.
void CallerApp::start() {
    vc->viewDidLoad();
    screen->treeChanged();
    screen->show();
}

}  // namespace banko
