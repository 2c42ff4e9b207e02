// The tick and its draw, the end of a game, start and pause, and a new game.
#include "caller/calling/Calling.h"

#include "caller/calling/StatusTexts.h"
#include "caller/calling/TimeText.h"
#include "caller/screen/TextTable.h"
#include "caller/screen/ViewTags.h"

namespace banko {

Calling::Calling(Clock& clock, Random& random, IdleTimer& idleTimer, GameState& g, ScreenViews& views,
                 MainScreen& mainScreen, Announcer& announcer, SavedGame& savedGame, ServerLink& link,
                 MessagePoll& poll)
    : clock(clock),
      random(random),
      idleTimer(idleTimer),
      g(g),
      views(views),
      mainScreen(mainScreen),
      announcer(announcer),
      savedGame(savedGame),
      link(link),
      poll(poll) {}

int64_t Calling::secondsFromTimeText(const std::string& timeText) {
    g.intNowSeconds = secondsOfTimeText(timeText);
    return g.intNowSeconds;
}

void Calling::callerTick() {
    const LocalDateTime now = clock.now();
    const std::string timeText = timeTextOf(now);
    secondsFromTimeText(timeText);

    // The time of day starts again at 0 after midnight and jumps when the clock is set (an
    // hour back at the autumn change would stall the game for an hour), so due times are kept
    // on the steady clock. Its count starts at the first tick's time of day, which keeps every
    // rule of the time of day within an undisturbed day.
    const int64_t steady = clock.steadySeconds();
    if (!g.intSteadyBase) g.intSteadyBase = steady - g.intNowSeconds;
    const int64_t runSeconds = steady - *g.intSteadyBase;

    poll.requestPlayerMessages();
    views.showText(tag::infoLine, g.strInfoText);

    const bool due = g.intNextCallTime < runSeconds && g.boolRunning;
    if (due) {
        if (g.arrAllNumbers.empty()) {
            endGame();
        } else {
            drawNumber(timeText);
        }
        mainScreen.showPoolCount();
        g.intNextCallTime = runSeconds + g.intSecondsBetween;
    }

    link.postGameUpdate(link.currentRecord());
}

void Calling::drawNumber(const std::string& timeText) {
    const auto index = static_cast<int64_t>(random.uniformBelow(static_cast<uint32_t>(g.arrAllNumbers.size())));
    g.intRandom = index;
    g.intDrawIndex = index;
    const int64_t number = g.arrAllNumbers[static_cast<size_t>(g.intDrawIndex)];
    views.showText(tag::numberDisplay, std::to_string(number));
    g.strLastNumber = std::to_string(number);
    GameRecord record = link.currentRecord();
    record.timeText = timeText;
    link.postGameRecord(record);
    announcer.announce(announcer.numberCallText(number));
    g.arrUsedNumbers.push_back(number);
    g.arrAllNumbers.erase(g.arrAllNumbers.begin() + g.intDrawIndex);
    savedGame.saveNumbers();
}

void Calling::endGame() {
    g.boolRunning = false;
    announcer.announce(g.arrText[text::noMoreNumbers]);
    g.strInfoText = g.arrText[text::gameOver];
    g.strStatusText = g.arrText[text::gameOver];
    views.showImage(tag::startPause, "BankoStart1");
}

void Calling::startOrPause(Button& startButton) {
    if (g.arrAllNumbers.empty()) return;
    if (g.boolRunning) {
        g.boolRunning = false;
        showPausedTexts(g);
        link.postGameUpdate(link.currentRecord());
        startButton.imageName = "BankoStart1";
        idleTimer.setIdleTimerDisabled(false);
        announcer.announce(g.arrText[text::pause]);
    } else {
        g.boolRunning = true;
        ++g.intStartCount;
        showRunningTexts(g);
        startButton.imageName = "BankoStart2";
        idleTimer.setIdleTimerDisabled(true);
        announcer.announce(g.arrText[text::gameRunning]);
        link.deleteGameRecords(RecordTable::Players, g.strGameNo);
    }
}

void Calling::startNewGame() {
    g.arrAllNumbers = fullPool();
    g.arrUsedNumbers.clear();
    g.strLastNumber = "00";
    savedGame.saveNumbers();

    g.strInfoText = g.arrText[text::newGameReady];
    g.strStatusText = g.arrText[text::newGameReady];
    views.showText(tag::numberDisplay, "--");
    mainScreen.showPoolWithLanguage();

    // The game number stays, so its records on the server are cleared instead; the server's
    // confirmation of the first deletion writes the fresh record.
    link.deleteGameRecords(RecordTable::Game, g.strGameNo);
    link.deleteGameRecords(RecordTable::Players, g.strGameNo);
    announcer.announce(g.arrText[text::newGameReady]);
}

}  // namespace banko
