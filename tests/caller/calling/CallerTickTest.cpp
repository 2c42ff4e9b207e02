// When the tick draws: the due time across pause, resume and a changed interval, ticks within
// one second, the first second of a day, games across midnight, and the time text itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "caller/calling/TimeText.h"
#include "caller/support/CallerHarness.h"

namespace banko {
namespace {

using test::LaunchedCaller;

// The items4 of the writes so far: the time text of each draw.
std::vector<std::string> drawTimesOf(const FakePlatform& p) {
    std::vector<std::string> times;
    for (const auto& write : test::postsTo(p, "BankoWrite.php")) times.push_back(write.at("item4"));
    return times;
}

class CallerTickTest : public ::testing::Test {
protected:
    std::vector<std::string> drawTimes() { return drawTimesOf(p); }
    size_t draws() { return test::postsTo(p, "BankoWrite.php").size(); }

    FakePlatform p;
};

TEST_F(CallerTickTest, SecondsFromTimeTextReadsHoursMinutesAndSeconds) {
    test::CallerRun run(p);
    const struct {
        const char* text;
        int64_t seconds;
    } cases[] = {
        {"00:00:00", 0}, {"09:05:07", 32707}, {"12:00:00", 43200}, {"23:59:59", 86399}, {"19:00:01", 68401},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(run.units().calling.secondsFromTimeText(c.text), c.seconds) << c.text;
        EXPECT_EQ(run.g().intNowSeconds, c.seconds) << c.text;
    }
}

TEST_F(CallerTickTest, ATickWhileStoppedPollsShowsTheInfoLineAndPostsTheUpdateOnly) {
    LaunchedCaller c(p);
    c.g().strInfoText = "set elsewhere";
    c.tick();
    EXPECT_EQ(c.label(1), "set elsewhere");
    EXPECT_EQ(c.g().intNowSeconds, 19 * 3600 + 1);
    EXPECT_EQ(test::postsTo(p, "BankoGet.php").size(), 1u);
    const auto updates = test::postsTo(p, "BankoUpdate.php");
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0].at("item1"), "Velkommen til KUGLESALEN");
    EXPECT_EQ(updates[0].at("item2"), "");
    EXPECT_EQ(draws(), 0u);
    EXPECT_EQ(c.label(3), "(da 90)");
}

TEST_F(CallerTickTest, PauseAndResumeKeepTheDueTime) {
    LaunchedCaller c(p);
    c.press(tag::startPause);
    c.tick();  // 19:00:01 draws; the next is due after 19:00:17
    c.tick(5);
    c.press(tag::startPause);  // pause at 19:00:06
    c.tick(5);
    c.press(tag::startPause);  // resume at 19:00:11, before the due time: it is waited for
    c.tick(6);
    EXPECT_EQ(draws(), 1u);
    c.tick();
    EXPECT_EQ(drawTimes(), (std::vector<std::string>{"19:00:01", "19:00:18"}));

    // A due time already passed during the pause draws at the first tick after the resume.
    c.press(tag::startPause);
    c.tick(60);
    c.press(tag::startPause);
    EXPECT_EQ(draws(), 2u);
    c.tick();
    EXPECT_EQ(drawTimes().back(), "19:01:19");
}

TEST_F(CallerTickTest, AChangedIntervalAppliesFromTheNextDrawOn) {
    LaunchedCaller c(p);
    c.press(tag::startPause);
    c.tick();  // 19:00:01, the next due after 19:00:17
    c.press(tag::interval);
    c.press(tag::seconds6);  // 6 seconds
    c.tick(17);
    c.tick(7);
    c.tick(7);
    EXPECT_EQ(drawTimes(), (std::vector<std::string>{"19:00:01", "19:00:18", "19:00:25", "19:00:32"}));
}

TEST_F(CallerTickTest, TwoTicksInOneSecondDrawOnce) {
    LaunchedCaller c(p);
    c.vc().viewDidAppear();  // a second timer
    ASSERT_EQ(p.timer.timers.size(), 2u);
    c.press(tag::startPause);
    c.tick();
    EXPECT_EQ(draws(), 1u);
    EXPECT_EQ(c.g().arrAllNumbers.size(), 89u);
    EXPECT_EQ(test::postsTo(p, "BankoUpdate.php").size(), 2u);
}

TEST_F(CallerTickTest, AtMidnightOnAFreshLaunchTheFirstStartDrawsOneSecondLater) {
    p.clock.setTimeOfDay(0, 0, 0);
    LaunchedCaller c(p);
    c.press(tag::startPause);
    p.timer.fireAll();  // the tick of 00:00:00
    EXPECT_EQ(draws(), 0u);
    c.tick();
    EXPECT_EQ(drawTimes(), std::vector<std::string>{"00:00:01"});
}

TEST_F(CallerTickTest, AGameGoesOnAcrossMidnightAtItsInterval) {
    p.clock.set({2026, 12, 31, 23, 59, 40});  // a year's end as well
    LaunchedCaller c(p);
    c.press(tag::startPause);
    c.tick(1 + 17 * 4);
    EXPECT_EQ(drawTimes(), (std::vector<std::string>{"23:59:41", "23:59:58", "00:00:15", "00:00:32", "00:00:49"}));
    EXPECT_EQ(c.g().intNowSeconds, 49);
    EXPECT_EQ(c.label(3), "(85)");
}

TEST_F(CallerTickTest, AGamePausedBeforeMidnightResumesAfterItAtTheDueTime) {
    p.clock.setTimeOfDay(23, 59, 49);
    LaunchedCaller c(p);
    c.press(tag::startPause);
    c.tick();  // 23:59:50 draws; the next is due after 00:00:06
    c.press(tag::startPause);
    c.tick(12);
    c.press(tag::startPause);  // resumed at 00:00:02, before the due time
    c.tick(4);
    EXPECT_EQ(draws(), 1u);
    c.tick();
    EXPECT_EQ(drawTimes(), (std::vector<std::string>{"23:59:50", "00:00:07"}));

    // Resumed long after midnight, the passed due time draws at the next tick.
    c.press(tag::startPause);
    c.tick(3 * 3600);
    c.press(tag::startPause);
    c.tick();
    EXPECT_EQ(drawTimes().back(), "03:00:08");
}

// The wall clock set back an hour (the autumn change) or forward one in the middle of a game:
// the numbers keep their spacing, and the time sent with each is the local time of day.
TEST(CallerTickWallClockTest, ASetClockNeitherStallsNorHurriesTheGame) {
    const struct {
        int64_t step;
        std::vector<std::string> drawTimes;
    } cases[] = {
        {-3600, {"19:00:01", "18:00:18", "18:00:35"}},
        {3600, {"19:00:01", "20:00:18", "20:00:35"}},
        {-60, {"19:00:01", "18:59:18", "18:59:35"}},
    };
    for (const auto& c : cases) {
        FakePlatform p;
        LaunchedCaller caller(p);
        caller.press(tag::startPause);
        caller.tick();  // 19:00:01 draws; the next is due 17 seconds later
        caller.tick(5);
        p.clock.stepWallClock(c.step);
        caller.tick(11);
        EXPECT_EQ(drawTimesOf(p).size(), 1u) << c.step;
        caller.tick();
        caller.tick(17);
        EXPECT_EQ(drawTimesOf(p), c.drawTimes) << c.step;
        EXPECT_EQ(caller.g().intNowSeconds, secondsOfTimeText(c.drawTimes.back())) << c.step;
    }
}

TEST_F(CallerTickTest, APoolOfOneDrawsItsNumberThenEndsAtTheNextDueTick) {
    LaunchedCaller c(p);
    c.g().arrAllNumbers = {7};
    c.press(tag::startPause);
    c.tick();
    EXPECT_EQ(c.label(2), "7");
    EXPECT_EQ(c.label(3), "(0)");
    EXPECT_TRUE(c.g().boolRunning);
    EXPECT_EQ(p.synth.spoken.back(), "Nummer 7 . Nummer 7");
    c.tick(16);
    EXPECT_TRUE(c.g().boolRunning);
    c.tick();
    EXPECT_FALSE(c.g().boolRunning);
    EXPECT_EQ(c.g().strLastNumber, "7");
    EXPECT_EQ(test::postsTo(p, "BankoUpdate.php").back().at("item2"), "7");
    EXPECT_EQ(c.label(2), "7");

    // The due time set by the end delays the first draw of the next game.
    c.press(tag::newGame);
    ASSERT_TRUE(p.alerts.tap("Ja"));
    c.press(tag::startPause);
    c.tick(16);
    EXPECT_EQ(draws(), 1u);
    c.tick();
    EXPECT_EQ(draws(), 2u);
}

TEST_F(CallerTickTest, WithSpeechOffADrawAndTheEndClickInsteadOfSpeaking) {
    LaunchedCaller c(p);
    c.press(tag::speech);
    c.g().arrAllNumbers = {42};
    const size_t spoken = p.synth.spoken.size();
    c.press(tag::startPause);
    c.tick(18);
    EXPECT_EQ(p.synth.spoken.size(), spoken);
    EXPECT_EQ(p.sound.played, (std::vector<int>{1100, 1100, 1100}));  // start, the number, the end
    EXPECT_FALSE(c.g().boolRunning);
}

struct LanguageCase {
    const char* code;
    const char* numberCall;
    const char* endSpoken;
    const char* endText;
};

class CallerTickLanguageTest : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(CallerTickLanguageTest, TheDrawAndTheEndSpeakTheDeviceLanguage) {
    FakePlatform p;
    p.device.language = GetParam().code;
    LaunchedCaller c(p);
    c.g().arrAllNumbers = {17};
    c.press(tag::startPause);
    c.tick();
    EXPECT_EQ(p.synth.spoken.back(), GetParam().numberCall);
    c.tick(17);
    EXPECT_EQ(p.synth.spoken.back(), GetParam().endSpoken);
    EXPECT_EQ(c.g().strInfoText, GetParam().endText);
    EXPECT_EQ(c.g().strStatusText, GetParam().endText);
}

INSTANTIATE_TEST_SUITE_P(
    Languages, CallerTickLanguageTest,
    ::testing::Values(LanguageCase{"da", "Nummer 17 . Nummer 17", "Spillet er slut, der er ikke flere numre at råbe op",
                                   "Spillet er slut"},
                      LanguageCase{"nb", "Antall 17 . Antall 17", "Spillet er over, det er ikke flere tall å rope opp",
                                   "Spillet er slut"},
                      LanguageCase{"en", "Number 17 . Number 17",
                                   "The game is over, there are no more numbers to shout up", "Game is over"}),
    [](const auto& info) { return std::string(info.param.code); });

}  // namespace
}  // namespace banko
