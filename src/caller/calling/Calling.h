// The calling: the once-a-second tick that draws a number when one is due, starting and
// pausing, a new game, and the stop for a player's shout.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "caller/calling/Announcer.h"
#include "caller/calling/SavedGame.h"
#include "caller/screen/CardCheckPanel.h"
#include "caller/screen/MainScreen.h"
#include "caller/screen/ScreenViews.h"
#include "caller/serverlink/MessagePoll.h"
#include "caller/serverlink/ServerLink.h"
#include "caller/state/GameState.h"
#include "caller/state/TextState.h"
#include "platform/Clock.h"
#include "platform/IdleTimer.h"
#include "platform/Random.h"

namespace banko {

// What a press of the start button did.
enum class StartOrPause {
    Refused,  // the pool is empty: nothing happened at all
    Started,
    Paused,
};

// Main thread only. The tick alone reads the clock and writes the due time. The time of day
// is the wall clock's, for the texts and the time sent; due times run on the steady clock.
// The calling alone starts and stops the game. REQUIRES: lives as long as its polls may complete.
class Calling {
public:
    Calling(Clock& clock, Random& random, IdleTimer& idleTimer, GameState& game, const TextState& texts,
            ScreenViews& views, MainScreen& mainScreen, Announcer& announcer, SavedGame& savedGame, ServerLink& link,
            MessagePoll& poll, CardCheckPanel& cardCheck);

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
    // due time stays either way; the button shows the new state. With the pool empty nothing
    // happens, even while a game still runs in the moment before its tick ends it.
    StartOrPause startOrPause(Button& startButton);

    // Polls the players' records and stops for every shout the reply holds. A reply to a poll
    // sent before the latest start is read but stops nothing: its shouts were answered by that
    // start, which deleted the players' records they came from.
    void pollPlayerMessages();
    // Stops for each shout in turn.
    void stopForShouts(const std::vector<Shout>& shouts);
    // Stops the calling for a player's shout and posts the update. Only the first shout of a
    // running game sets the texts to "!!BANKO!! til " and the player's text. A shout that names
    // a card is the card the card check panel opens on next.
    void stopForShout(const Shout& shout);

private:
    void drawNumber(const std::string& timeText);
    void endGame();

    Clock& clock;
    Random& random;
    IdleTimer& idleTimer;
    GameState& game;
    const TextState& texts;
    ScreenViews& views;
    MainScreen& mainScreen;
    Announcer& announcer;
    SavedGame& savedGame;
    ServerLink& link;
    MessagePoll& poll;
    CardCheckPanel& cardCheck;
};

}  // namespace banko
