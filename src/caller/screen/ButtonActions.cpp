// The one button action: finds the pressed button by its tag and runs that tag's row.
#include <string>

#include "caller/app/ViewController.h"

namespace banko {

namespace {

// The interval choices of the interval panel: tag 602 + i sets seconds[i].
constexpr int64_t intervalSeconds[] = {6, 7, 8, 10, 12, 14, 16, 18, 20};

}  // namespace

void ViewController::fcButtonAction(Button& sender) {
    Button* pressed = findButton(sender.tag);
    if (!pressed) return;
    const int tag = pressed->tag;

    switch (tag) {
        case 101:
            if (!g.boolRunning) showNewGameConfirmation();
            return;
        case 102:
            if (g.arrAllNumbers.empty()) return;
            if (g.boolRunning) {
                g.boolRunning = false;
                g.strInfoText = g.arrText[1] + " " + g.strModeInfo;
                g.strStatusText = g.arrText[15] + " " + g.strModeStatus;
                postGameUpdate(g.strStatusText, g.strLastNumber, g.strGameNo, g.strPlayerMessage);
                pressed->imageName = "BankoStart1";
                s.idleTimer.setIdleTimerDisabled(false);
                announce(g.arrText[1]);
            } else {
                // The due time stays as the last draw set it; the tick posts the update.
                g.boolRunning = true;
                g.strInfoText = g.arrText[5] + " " + g.strModeInfo;
                g.strStatusText = g.arrText[5] + " " + g.strModeStatus;
                pressed->imageName = "BankoStart2";
                s.printController.closeForCalling();
                s.idleTimer.setIdleTimerDisabled(true);
                announce(g.arrText[5]);
                deleteGameRecords("BankoInfo", g.strGameNo);
            }
            return;
        case 103:
            // The confirmation is spoken both ways, also when speech has just been switched off.
            if (g.boolSpeak) {
                g.boolSpeak = false;
                speakText(g.arrText[3]);
                pressed->imageName = "Pssst";
            } else {
                g.boolSpeak = true;
                speakText(g.arrText[2]);
                pressed->imageName = "Speak";
            }
            return;
        case 104:
            printCards();
            return;
        case 105:
            toggleCheckBoard();
            return;
        case 106:
            if (!g.boolPanelOpen) openIntervalPanel();
            return;
        case 107:
            openInfoPage();
            return;
        case 108: {
            if (g.intGameMode >= 3) {
                g.intGameMode = 0;
                g.strModeStatus.clear();
                g.strModeInfo.clear();
                pressed->imageName = "Message0";
            } else {
                g.intGameMode += 1;
                const auto mode = static_cast<size_t>(g.intGameMode);
                g.strModeStatus = g.arrText[17 + mode];
                g.strModeInfo = g.arrText[11 + mode];
                pressed->imageName = "Message" + std::to_string(mode);
            }
            if (g.boolRunning) {
                g.strStatusText = g.arrText[5] + " " + g.strModeStatus;
                g.strInfoText = g.arrText[5] + " " + g.strModeInfo;
            } else if (g.arrAllNumbers.size() < 90) {
                g.strStatusText = g.arrText[15] + " " + g.strModeStatus;
                g.strInfoText = g.arrText[1] + " " + g.strModeInfo;
            } else {
                g.strStatusText = g.arrText[0];
                g.strInfoText = g.arrText[0];
            }
            postGameUpdate(g.strStatusText, g.strLastNumber, g.strGameNo, g.strPlayerMessage);
            return;
        }
        case 109:
            if (!g.boolPanelOpen) openMessagePanel();
            return;
        case 901:
            acceptMessage();
            return;
        case 902:
            dropMessage();
            return;
        default:
            break;
    }

    if (tag >= 602 && tag <= 610) {
        // Applies from the next draw on: the due time already set stays.
        g.intSecondsBetween = intervalSeconds[tag - 602];
        if (g.viewSeconds) g.viewSeconds->removeFromSuperview();
        showSeconds(g.intSecondsBetween);
        g.boolPanelOpen = false;
    } else if (tag >= 911 && tag <= 915) {
        putReadyMadeText(tag);
    }
    // Any other tag (the server indicator 111 among them) has no row.
}

}  // namespace banko
