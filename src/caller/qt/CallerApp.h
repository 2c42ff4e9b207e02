// One run of the caller on Qt: the controller over the device's services, and its window.
#pragma once

#include <QSize>

#include <memory>

#include "caller/app/ViewController.h"
#include "caller/qt/ArtworkImages.h"
#include "caller/qt/ButtonGuide.h"
#include "caller/qt/QtAnimator.h"
#include "caller/qt/RedrawingServices.h"
#include "caller/qt/ScreenWidget.h"
#include "platform/qt/QtAlertPresenter.h"
#include "platform/qt/QtPrintController.h"

namespace banko {

// Main thread only. The services must outlive it. Destroying it closes the window; replies,
// queued work and timer firings that arrive later are dropped.
class CallerApp {
public:
    // `device` is every service but the ones the window opens over the screen (the alerts, the
    // print dialog and the animator), which the window brings itself; any given there are ignored.
    // `cards`: the card check's source, which must outlive the app; none: the game server's.
    CallerApp(const Services& device, ServerConfig config, QSize screenPoints, CardSource* cards = nullptr);
    ~CallerApp();
    CallerApp(const CallerApp&) = delete;
    CallerApp& operator=(const CallerApp&) = delete;

    // Runs the load step and shows the window; the clock starts once the window is first shown.
    void start();

    ViewController& controller() { return *vc; }
    ScreenWidget& window() { return *screen; }
    QtAnimator& animator() { return fades; }
    QtPrintController& printController() { return printing; }

private:
    void redraw();
    // The device's services with the window's own and the redrawing wrappers put in.
    Services withWindowServices(Services device);

    QtAnimator fades;
    ArtworkImages images;
    ButtonGuide guide;
    std::unique_ptr<ScreenWidget> screen;
    QtAlertPresenter alertBoxes;
    QtPrintController printing;
    WorkGate gate;
    RedrawingMainQueue mainQueue;
    RedrawingTimer timer;
    RedrawingHttpClient http;
    RedrawingAlertPresenter alerts;
    Services services;
    std::unique_ptr<ViewController> vc;
};

}  // namespace banko
