// The tick and its draw, the end of a game, start and pause, a new game, and the stop for a shout.
#include "caller/calling/Calling.h"

#include "caller/calling/StatusTexts.h"
#include "caller/calling/TimeText.h"
#include "caller/screen/ButtonSpec.h"
#include "caller/screen/TextTable.h"
#include "caller/screen/ViewTags.h"

namespace banko {

Calling::Calling(Clock& clock, Random& random, IdleTimer& idleTimer, GameState& game, const TextState& texts,
                 ScreenViews& views, MainScreen& mainScreen, Announcer& announcer, SavedGame& savedGame,
                 ServerLink& link, MessagePoll& poll, CardCheckPanel& cardCheck)
    : clock(clock),
      random(random),
      idleTimer(idleTimer),
      game(game),
      texts(texts),
      views(views),
      mainScreen(mainScreen),
      announcer(announcer),
      savedGame(savedGame),
      link(link),
      poll(poll),
      cardCheck(cardCheck) {}

int64_t Calling::secondsFromTimeText(const std::string& timeText) {
    game.intNowSeconds = secondsOfTimeText(timeText);
    return game.intNowSeconds;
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
    if (!game.intSteadyBase) game.intSteadyBase = steady - game.intNowSeconds;
    const int64_t runSeconds = steady - *game.intSteadyBase;

    pollPlayerMessages();
    views.showText(tag::infoLine, game.strInfoText);

    const bool due = game.intNextCallTime < runSeconds && game.boolRunning;
    if (due) {
        if (game.arrAllNumbers.empty()) {
            endGame();
        } else {
            drawNumber(timeText);
        }
        mainScreen.showPoolCount();
        game.intNextCallTime = runSeconds + game.intSecondsBetween;
    }

    link.postGameUpdate(link.currentRecord());
}

void Calling::drawNumber(const std::string& timeText) {
    const auto index = static_cast<int64_t>(random.uniformBelow(static_cast<uint32_t>(game.arrAllNumbers.size())));
    game.intRandom = index;
    game.intDrawIndex = index;
    const int64_t number = game.arrAllNumbers[static_cast<size_t>(game.intDrawIndex)];
    views.showText(tag::numberDisplay, std::to_string(number));
    game.strLastNumber = std::to_string(number);
    GameRecord record = link.currentRecord();
    record.timeText = timeText;
    link.postGameRecord(record);
    announcer.announce(announcer.numberCallText(number));
    game.arrUsedNumbers.push_back(number);
    game.arrAllNumbers.erase(game.arrAllNumbers.begin() + game.intDrawIndex);
    savedGame.saveNumbers();
}

void Calling::endGame() {
    game.boolRunning = false;
    announcer.announce(texts.arrText[text::noMoreNumbers]);
    game.strInfoText = texts.arrText[text::gameOver];
    game.strStatusText = texts.arrText[text::gameOver];
    views.showImage(tag::startPause, image::startStopped);
}

StartOrPause Calling::startOrPause(Button& startButton) {
    if (game.arrAllNumbers.empty()) return StartOrPause::Refused;
    if (game.boolRunning) {
        game.boolRunning = false;
        showPausedTexts(game, texts);
        link.postGameUpdate(link.currentRecord());
        startButton.imageName = image::startStopped;
        idleTimer.setIdleTimerDisabled(false);
        announcer.announce(texts.arrText[text::pause]);
        return StartOrPause::Paused;
    }
    game.boolRunning = true;
    ++game.intStartCount;
    showRunningTexts(game, texts);
    startButton.imageName = image::startRunning;
    idleTimer.setIdleTimerDisabled(true);
    announcer.announce(texts.arrText[text::gameRunning]);
    link.deleteGameRecords(RecordTable::Players, game.strGameNo);
    return StartOrPause::Started;
}

void Calling::startNewGame() {
    game.arrAllNumbers = fullPool();
    game.arrUsedNumbers.clear();
    game.strLastNumber = "00";
    savedGame.saveNumbers();

    game.strInfoText = texts.arrText[text::newGameReady];
    game.strStatusText = texts.arrText[text::newGameReady];
    views.showText(tag::numberDisplay, "--");
    mainScreen.showPoolWithLanguage();

    // The game number stays, so its records on the server are cleared instead; the server's
    // confirmation of the first deletion writes the fresh record.
    link.deleteGameRecords(RecordTable::Game, game.strGameNo);
    link.deleteGameRecords(RecordTable::Players, game.strGameNo);
    announcer.announce(texts.arrText[text::newGameReady]);
}

void Calling::pollPlayerMessages() {
    const int64_t startsWhenSent = game.intStartCount;
    poll.requestPlayerMessages([this, startsWhenSent](const std::vector<Shout>& shouts) {
        if (startsWhenSent == game.intStartCount) stopForShouts(shouts);
    });
}

void Calling::stopForShouts(const std::vector<Shout>& shouts) {
    for (const Shout& shout : shouts) stopForShout(shout);
}

void Calling::stopForShout(const Shout& shout) {
    if (game.boolRunning) {
        const std::string text = "!!BANKO!! til " + shout.message;
        game.strStatusText = text;
        game.strInfoText = text;
    }
    game.boolRunning = false;
    if (!shout.cardSerial.empty()) cardCheck.rememberClaimedCard(shout.cardSerial);
    link.postGameUpdate(link.currentRecord());
}

}  // namespace banko
