// Putting one run of the caller together: the redraw hooks, the controller and the window.
#include "caller/qt/CallerApp.h"

namespace banko {

CallerApp::CallerApp(const DeviceServices& device, ServerConfig config, QSize screenPoints)
    : guide(device.device.languageCode()),
      screen(std::make_unique<ScreenWidget>(fades, images, screenPoints)),
      alertBoxes(screen.get()),
      printing(screen.get()),
      gate([this] { redraw(); }),
      mainQueue(device.mainQueue, gate),
      timer(device.timer, gate),
      http(device.http, gate),
      alerts(alertBoxes, gate),
      services{device.clock, device.random, device.defaults, device.synth,     device.sound,
               device.log,   http,          mainQueue,       timer,            alerts,
               printing,     device.browser, device.idleTimer, device.device, fades},
      vc(std::make_unique<ViewController>(services, std::move(config))) {
    screen->setRoot(&vc->rootView());
    fades.setFrameCallback([this] { redraw(); });
    screen->setButtonGuide(&guide);
    // Clicks and keys alike go through the one button action.
    screen->setButtonAction([this](Button& button) {
        vc->fcButtonAction(button);
        screen->treeChanged();
    });
    screen->setFirstShown([this] { vc->viewDidAppear(); });
}

CallerApp::~CallerApp() {
    fades.setFrameCallback({});
    printing.dismiss();
    screen->setRoot(nullptr);
}

void CallerApp::redraw() {
    if (screen) screen->treeChanged();
}

void CallerApp::start() {
    vc->viewDidLoad();
    screen->treeChanged();
    screen->show();
}

}  // namespace banko
