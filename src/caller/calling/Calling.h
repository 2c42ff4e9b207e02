// The calling: the once-a-second tick that draws a number when one is due, starting and
// pausing, and a new game.
#pragma once

#include <cstdint>
#include <string>

#include "caller/app/GameState.h"
#include "caller/calling/Announcer.h"
#include "caller/calling/SavedGame.h"
#include "caller/screen/MainScreen.h"
#include "caller/screen/ScreenViews.h"
#include "caller/serverlink/MessagePoll.h"
#include "caller/serverlink/ServerLink.h"
#include "platform/Clock.h"
#include "platform/IdleTimer.h"
#include "platform/Random.h"

namespace banko {

// Main thread only. The tick alone reads the clock and writes the due time. The time of day
// is the wall clock's, for the texts and the time sent; due times run on the steady clock.
class Calling {
public:
    Calling(Clock& clock, Random& random, IdleTimer& idleTimer, GameState& g, ScreenViews& views,
            MainScreen& mainScreen, Announcer& announcer, SavedGame& savedGame, ServerLink& link, MessagePoll& poll);

    // Reads the clock, polls, shows the info line; when the game runs and its due time has
    // passed, draws a number (shows, writes, announces and saves it) or, with the pool empty,
    // ends the game; then posts the update, whatever the state.
    void callerTick();
    // The seconds of the day of a "HH:mm:ss" text, also kept in `intNowSeconds`.
    int64_t secondsFromTimeText(const std::string& timeText);
    // A full pool and an empty called list, saved; the ready texts; the server's records of the
    // game number deleted (the game record's deletion is followed by a fresh record). The due
    // time and the game number stay.
    void startNewGame();
    // The start button: pauses a running game (posting the update), or starts one when the
    // pool is not empty (deleting the players' records; the next tick posts the update). The
    // due time stays either way; the button shows the new state.
    void startOrPause(Button& startButton);

private:
    void drawNumber(const std::string& timeText);
    void endGame();

    Clock& clock;
    Random& random;
    IdleTimer& idleTimer;
    GameState& g;
    ScreenViews& views;
    MainScreen& mainScreen;
    Announcer& announcer;
    SavedGame& savedGame;
    ServerLink& link;
    MessagePoll& poll;
};

}  // namespace banko
