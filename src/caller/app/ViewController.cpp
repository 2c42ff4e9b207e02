// The screen's load step, the one-second clock, and the dispatch of the buttons to the units.
#include "caller/app/ViewController.h"

#include <string>
#include <utility>

#include "caller/screen/ButtonSpec.h"
#include "caller/screen/CardCheckPad.h"
#include "caller/screen/IntervalChoices.h"
#include "caller/screen/ReadyMadeTexts.h"
#include "caller/screen/TextTable.h"
#include "caller/screen/ViewTags.h"

namespace banko {

ViewController::ViewController(const Services& services, ServerConfig config, CardSource* cards)
    : timer(*services.timer),
      idleTimer(*services.idleTimer),
      device(*services.device),
      serverConfig(std::move(config)),
      // A refused or unanswered card request tells of the link as a failed post does.
      serverCards(*services.http, serverConfig, [this] { callerUnits.serverLink.showServerLink(false); }),
      callerUnits(services, serverConfig, cards ? *cards : serverCards, g) {}

void ViewController::viewDidLoad() {
    // Each step relies on the ones before it: the layout needs the screen size, the first
    // texts need the text table and the game number.
    g.strLanguage = device.languageCode();
    fillTextTable(g.texts());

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
    const ButtonSpec* spec = buttonSpecWithTag(pressed->tag);
    if (!spec) return;

    switch (spec->action) {
        case ButtonAction::NewGame:
            if (!g.boolRunning) u.newGameConfirmation.showNewGameConfirmation();
            return;
        case ButtonAction::StartPause:
            // Cards are not printed while numbers are called. A refused press (an empty pool,
            // even in the moment before the tick ends a running game) changes nothing at all.
            if (u.calling.startOrPause(*pressed) == StartOrPause::Started) u.cardPrinting.closeForCalling();
            return;
        case ButtonAction::Speech: u.announcer.switchSpeech(*pressed); return;
        case ButtonAction::Print: u.cardPrinting.printCards(); return;
        case ButtonAction::CheckBoard: u.checkBoard.toggleCheckBoard(); return;
        case ButtonAction::Interval:
            if (!g.boolPanelOpen) u.intervalPanel.openIntervalPanel();
            return;
        case ButtonAction::InfoPage: u.infoPage.openInfoPage(); return;
        case ButtonAction::GameMode: u.gameMode.nextGameMode(*pressed); return;
        case ButtonAction::Message:
            if (!g.boolPanelOpen) u.messagePanel.openMessagePanel();
            return;
        case ButtonAction::ChooseInterval:
            if (const IntervalChoice* choice = intervalChoiceWithTag(spec->tag))
                u.intervalPanel.chooseInterval(*choice);
            return;
        case ButtonAction::AcceptMessage: u.messagePanel.acceptMessage(); return;
        case ButtonAction::DropMessage: u.messagePanel.dropMessage(); return;
        case ButtonAction::ReadyMadeText:
            if (const ReadyMadeText* text = readyMadeTextWithTag(spec->tag)) u.messagePanel.putReadyMadeText(*text);
            return;
        case ButtonAction::ClearField: u.messagePanel.clearField(); return;
        case ButtonAction::CardCheck: u.cardCheck.openCardCheck(); return;
        case ButtonAction::TypeDigit:
            if (const PadDigit* digit = padDigitWithTag(spec->tag)) u.cardCheck.typeDigit(digit->digit);
            return;
        case ButtonAction::DeleteTyped: u.cardCheck.deleteTyped(); return;
        case ButtonAction::LookUpCard: u.cardCheck.lookUpTyped(); return;
        case ButtonAction::CloseCardCheck: u.cardCheck.closeCardCheck(); return;
        case ButtonAction::None: return;
    }
}

}  // namespace banko
