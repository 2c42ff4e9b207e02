// The screen's load step, the one-second clock, and the dispatch of the buttons to the units.
#include "caller/app/ViewController.h"

#include <string>
#include <utility>

#include "caller/screen/TextTable.h"
#include "caller/screen/ViewTags.h"

namespace banko {

ViewController::ViewController(const Services& services, ServerConfig config)
    : timer(*services.timer),
      idleTimer(*services.idleTimer),
      device(*services.device),
      serverConfig(std::move(config)),
      callerUnits(services, serverConfig, g) {}

void ViewController::viewDidLoad() {
    // Each step relies on the ones before it: the layout needs the screen size, the first
    // texts need the text table and the game number.
    g.strLanguage = device.languageCode();
    fillTextTable(g);

    g.anyAppVersion = device.infoValue("CFBundleShortVersionString").value_or("1.0");
    g.anyAppBuild = device.infoValue("CFBundleVersion").value_or("1.0");
    g.strVersion = "Ver #" + g.anyAppVersion + " ( Build #" + g.anyAppBuild + " )";

    rootView().backgroundColor = Color::rgb255(150, 150, 150, 1.0);
    idleTimer.setIdleTimerDisabled(false);

    CallerUnits& u = callerUnits;
    u.mainScreen.screenMetrics();
    u.savedGame.restoreSavedGame();
    u.mainScreen.buildMainScreen();

    g.strInfoText = g.arrText[text::welcome];
    g.strStatusText = g.arrText[text::welcome];

    u.views.showText(tag::numberDisplay, "--");
    u.mainScreen.showPoolWithLanguage();
    u.views.showText(tag::gameNumber, g.arrText[text::gameNumberWord] + " " + g.strGameNo);
}

void ViewController::viewDidAppear() {
    // Never stopped: the controller lives as long as the program.
    timer.scheduleRepeating(1.0, [this] { getTime(); });
}

void ViewController::getTime() { callerUnits.calling.callerTick(); }

void ViewController::fcButtonAction(Button& sender) {
    CallerUnits& u = callerUnits;
    Button* pressed = u.views.findButton(sender.tag);
    if (!pressed) return;

    switch (pressed->tag) {
        case tag::newGame:
            if (!g.boolRunning) u.newGameConfirmation.showNewGameConfirmation();
            return;
        case tag::startPause:
            u.calling.startOrPause(*pressed);
            if (g.boolRunning) u.cardPrinting.closeForCalling();
            return;
        case tag::speech: u.announcer.switchSpeech(*pressed); return;
        case tag::print: u.cardPrinting.printCards(); return;
        case tag::checkBoard: u.checkBoard.toggleCheckBoard(); return;
        case tag::interval:
            if (!g.boolPanelOpen) u.intervalPanel.openIntervalPanel();
            return;
        case tag::infoPage: u.infoPage.openInfoPage(); return;
        case tag::gameMode: u.gameMode.nextGameMode(*pressed); return;
        case tag::message:
            if (!g.boolPanelOpen) u.messagePanel.openMessagePanel();
            return;
        case tag::acceptMessage: u.messagePanel.acceptMessage(); return;
        case tag::dropMessage: u.messagePanel.dropMessage(); return;
        default: break;
    }

    if (const IntervalChoice* choice = intervalChoiceWithTag(pressed->tag)) {
        u.intervalPanel.chooseInterval(*choice);
    } else if (pressed->tag >= tag::firstReadyMadeText && pressed->tag <= tag::clearField) {
        u.messagePanel.putReadyMadeText(pressed->tag);
    }
    // Any other tag (the server indicator among them) has no row.
}

}  // namespace banko
