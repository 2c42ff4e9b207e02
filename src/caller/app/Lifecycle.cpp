// The screen's load step, the one-second clock and its action.
#include <string>

#include "caller/app/ViewController.h"

namespace banko {

void ViewController::viewDidLoad() {
    // Each step relies on the ones before it: the layout needs the screen size, the first
    // texts need the text table and the game number.
    g.strLanguage = s.device.languageCode();
    fillTextTable();

    g.anyAppVersion = s.device.infoValue("CFBundleShortVersionString").value_or("1.0");
    g.anyAppBuild = s.device.infoValue("CFBundleVersion").value_or("1.0");
    g.strVersion = "Ver #" + g.anyAppVersion + " ( Build #" + g.anyAppBuild + " )";

    root->backgroundColor = Color::rgb255(150, 150, 150, 1.0);
    s.idleTimer.setIdleTimerDisabled(false);

    screenMetrics();
    restoreSavedGame();
    buildMainScreen();

    g.strInfoText = g.arrText[4];
    g.strStatusText = g.arrText[4];

    if (Label* number = findLabel(2)) number->text = "--";
    showPoolWithLanguage();
    if (Label* gameNo = findLabel(4)) gameNo->text = g.arrText[9] + " " + g.strGameNo;
}

void ViewController::viewDidAppear() {
    // Never stopped: the controller lives as long as the program.
    s.timer.scheduleRepeating(1.0, [this] { getTime(); });
}

void ViewController::getTime() { callerTick(); }

}  // namespace banko
