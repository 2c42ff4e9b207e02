// The caller's units, each with one job, wired together over the parts of one state and the services.
#pragma once

#include "caller/calling/Announcer.h"
#include "caller/calling/Calling.h"
#include "caller/calling/GameMode.h"
#include "caller/calling/SavedGame.h"
#include "caller/screen/CardCheckPanel.h"
#include "caller/screen/CardPrinting.h"
#include "caller/screen/CardSource.h"
#include "caller/screen/CheckBoard.h"
#include "caller/screen/InfoPage.h"
#include "caller/screen/IntervalPanel.h"
#include "caller/screen/MainScreen.h"
#include "caller/screen/MessagePanel.h"
#include "caller/screen/NewGameConfirmation.h"
#include "caller/screen/PanelFader.h"
#include "caller/screen/ScreenViews.h"
#include "caller/serverlink/MessagePoll.h"
#include "caller/serverlink/ServerConfig.h"
#include "caller/serverlink/ServerLink.h"
#include "caller/state/CallerState.h"
#include "platform/Services.h"

namespace banko {

// Main thread only. The units hold references to one another, to the state and to the
// config, so they are made in the order below and never copied. Each unit is handed the parts
// of the state it reads or writes. REQUIRES: every service is set, and the services, the
// config, the card source and the state outlive the units.
struct CallerUnits {
    CallerUnits(const Services& services, const ServerConfig& config, CardSource& cards, CallerState& state);
    CallerUnits(const CallerUnits&) = delete;
    CallerUnits& operator=(const CallerUnits&) = delete;

    ScreenViews views;
    PanelFader fader;
    MainScreen mainScreen;
    Announcer announcer;
    SavedGame savedGame;
    ServerLink serverLink;
    MessagePoll messagePoll;
    Calling calling;
    GameMode gameMode;
    CheckBoard checkBoard;
    IntervalPanel intervalPanel;
    MessagePanel messagePanel;
    CardCheckPanel cardCheck;
    NewGameConfirmation newGameConfirmation;
    CardPrinting cardPrinting;
    InfoPage infoPage;
};

}  // namespace banko
