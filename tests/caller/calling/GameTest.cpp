// Whole games on the fake platform: every draw, write and update of a game from start to end,
// a relaunch in the middle of a game, and a player's shout stopping the calling.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <string>
#include <vector>

#include "caller/support/CallerHarness.h"

namespace banko {
namespace {

using test::Fields;
using test::LaunchedCaller;

std::string clockText(int64_t secondsOfDay) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(secondsOfDay / 3600),
                  static_cast<int>(secondsOfDay / 60 % 60), static_cast<int>(secondsOfDay % 60));
    return text;
}

std::vector<int64_t> range(int64_t from, int64_t to) {
    std::vector<int64_t> numbers(static_cast<size_t>(to - from + 1));
    std::iota(numbers.begin(), numbers.end(), from);
    return numbers;
}

// Starts 19:00:00 on a fresh device; the first tick after start draws.
TEST(GameTest, AWholeGameCallsEveryNumberOnceSeventeenSecondsApartThenEndsOnce) {
    FakePlatform p;
    // Alternately the last and the first element of the pool: 90, 1, 89, 2, ... Any slip in
    // taking or removing the element at the index repeats or skips a number.
    for (uint32_t size = 90; size >= 1; --size) p.random.indices.push_back((90 - size) % 2 == 0 ? size - 1 : 0);
    std::vector<int64_t> expected;
    for (int64_t k = 0; k < 90; ++k) expected.push_back(k % 2 == 0 ? 90 - k / 2 : 1 + k / 2);

    LaunchedCaller c(p);
    const std::string gameNo = c.g().strGameNo;
    c.press(tag::startPause);
    const int64_t startSeconds = 19 * 3600;

    for (int64_t k = 0; k < 90; ++k) {
        const int ticksToDraw = k == 0 ? 1 : 17;
        for (int t = 1; t < ticksToDraw; ++t) {
            c.tick();
            ASSERT_EQ(p.http.sentTo("BankoWrite.php").size(), static_cast<size_t>(k)) << "early draw before " << k;
        }
        c.tick();
        ASSERT_EQ(p.http.sentTo("BankoWrite.php").size(), static_cast<size_t>(k + 1)) << "draw " << k;
        const std::string number = std::to_string(expected[static_cast<size_t>(k)]);
        EXPECT_EQ(c.label(2), number);
        EXPECT_EQ(c.label(3), "(" + std::to_string(89 - k) + ")");
        const Fields write = test::lastPostTo(p, "BankoWrite.php");
        EXPECT_EQ(write.at("item1"), "Spillet er i gang ");
        EXPECT_EQ(write.at("item2"), number);
        EXPECT_EQ(write.at("item3"), gameNo);
        EXPECT_EQ(write.at("item4"), clockText(startSeconds + 1 + 17 * k));
        EXPECT_EQ(write.at("item5"), "");
        // The update of the same tick carries the number just drawn.
        EXPECT_EQ(test::lastPostTo(p, "BankoUpdate.php").at("item2"), number);
        EXPECT_EQ(p.synth.spoken.back(), "Nummer " + number + " . Nummer " + number);
    }
    EXPECT_EQ(p.random.boundsAsked, [] {
        std::vector<uint32_t> bounds;
        for (uint32_t b = 90; b >= 1; --b) bounds.push_back(b);
        return bounds;
    }());
    EXPECT_EQ(c.g().arrUsedNumbers, expected);
    EXPECT_TRUE(c.g().arrAllNumbers.empty());
    EXPECT_EQ(p.defaults.read("arrUsedNumbers"), StoredValue::ofInts(expected));
    EXPECT_EQ(p.defaults.read("arrAllNumbers"), StoredValue::ofInts({}));
    std::vector<int64_t> sorted = expected;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, range(1, 90));

    // The end comes at the next due tick, 17 seconds after the last draw, and only then.
    const size_t spokenBeforeEnd = p.synth.spoken.size();
    c.tick(16);
    EXPECT_EQ(p.synth.spoken.size(), spokenBeforeEnd);
    EXPECT_TRUE(c.g().boolRunning);
    c.tick();
    EXPECT_FALSE(c.g().boolRunning);
    EXPECT_EQ(p.synth.spoken.back(), "Spillet er slut, der er ikke flere numre at råbe op");
    EXPECT_EQ(c.g().strInfoText, "Spillet er slut");
    EXPECT_EQ(c.g().strStatusText, "Spillet er slut");
    EXPECT_EQ(c.image(102), "BankoStart1");
    EXPECT_EQ(c.label(3), "(0)");
    EXPECT_EQ(c.label(2), std::to_string(expected.back()));

    // Then silence: nothing more is drawn, written or said, but the update goes on every tick.
    const size_t spokenAtEnd = p.synth.spoken.size();
    const size_t updatesAtEnd = test::postsTo(p, "BankoUpdate.php").size();
    c.tick(60);
    EXPECT_EQ(p.synth.spoken.size(), spokenAtEnd);
    EXPECT_TRUE(p.sound.played.empty());
    EXPECT_EQ(test::postsTo(p, "BankoWrite.php").size(), 90u);
    const auto updates = test::postsTo(p, "BankoUpdate.php");
    EXPECT_EQ(updates.size(), updatesAtEnd + 60);
    EXPECT_EQ(updates.back().at("item1"), "Spillet er slut");
    EXPECT_EQ(updates.back().at("item2"), std::to_string(expected.back()));
    EXPECT_EQ(c.label(1), "Spillet er slut");

    // One update at every tick of the game, none from the start button.
    const size_t ticks = 1 + 89 * 17 + 17 + 60;
    EXPECT_EQ(updates.size(), ticks);
    EXPECT_EQ(test::postsTo(p, "BankoGet.php").size(), ticks);
}

TEST(GameTest, ARelaunchAfterThirtyDrawsWaitsForStartAndGoesOnWithTheSixtyLeft) {
    FakePlatform p;  // the script runs dry: every draw takes the pool's first element
    std::string gameNo;
    {
        LaunchedCaller first(p);
        gameNo = first.g().strGameNo;
        first.press(tag::startPause);
        first.tick(1 + 29 * 17);
        ASSERT_EQ(first.g().arrUsedNumbers, range(1, 30));
        test::endProcess(p);
    }
    p.clock.advance(3600);

    LaunchedCaller second(p);
    EXPECT_EQ(second.label(3), "(da 60)");
    EXPECT_EQ(second.label(2), "--");
    EXPECT_EQ(second.label(4), "Spil nummer " + gameNo);
    EXPECT_EQ(second.g().arrUsedNumbers, range(1, 30));
    EXPECT_EQ(second.g().arrAllNumbers, range(31, 90));

    second.tick(30);
    EXPECT_TRUE(test::postsTo(p, "BankoWrite.php").empty());
    EXPECT_EQ(second.label(3), "(da 60)");

    second.press(tag::startPause);
    second.tick();
    EXPECT_EQ(second.label(2), "31");
    EXPECT_EQ(second.label(3), "(59)");
    second.tick(59 * 17);
    EXPECT_EQ(second.g().arrUsedNumbers, range(1, 90));
    EXPECT_EQ(test::postsTo(p, "BankoWrite.php").size(), 60u);
    EXPECT_EQ(p.defaults.read("arrUsedNumbers"), StoredValue::ofInts(range(1, 90)));
}

std::string shoutReply(const std::string& gameNo, const std::string& name) {
    return R"([{"ID":"7","GameNO":")" + gameNo + R"(","Info1":"!!BANKO!!","Info2":")" + name + R"("}])";
}

TEST(GameTest, AShoutWhileRunningStopsTheCallingUntilStartIsPressedAgain) {
    FakePlatform p;
    LaunchedCaller c(p);
    c.press(tag::startPause);
    c.tick(18);  // draws at the first and the eighteenth second
    ASSERT_EQ(test::postsTo(p, "BankoWrite.php").size(), 2u);

    c.answerLatestPoll(shoutReply(c.g().strGameNo, "Ole"));
    EXPECT_FALSE(c.g().boolRunning);
    EXPECT_EQ(c.g().strStatusText, "!!BANKO!! til Ole");
    EXPECT_EQ(c.g().strInfoText, "!!BANKO!! til Ole");
    EXPECT_EQ(c.image(102), "BankoStart2");
    EXPECT_EQ(test::postsTo(p, "BankoUpdate.php").back().at("item1"), "!!BANKO!! til Ole");

    c.tick();
    EXPECT_EQ(c.label(1), "!!BANKO!! til Ole");
    c.tick(40);
    EXPECT_EQ(test::postsTo(p, "BankoWrite.php").size(), 2u);

    // The next press of the start button starts again and clears the players' records.
    const size_t deletionsBefore = test::postsTo(p, "BankoDeleteInfo.php").size();
    c.press(tag::startPause);
    EXPECT_TRUE(c.g().boolRunning);
    EXPECT_EQ(c.g().strStatusText, "Spillet er i gang ");
    EXPECT_EQ(c.image(102), "BankoStart2");
    EXPECT_EQ(p.synth.spoken.back(), "Spillet er i gang");
    const auto deletions = test::postsTo(p, "BankoDeleteInfo.php");
    ASSERT_EQ(deletions.size(), deletionsBefore + 1);
    EXPECT_EQ(deletions.back().at("item3"), c.g().strGameNo);
    c.tick();
    EXPECT_EQ(test::postsTo(p, "BankoWrite.php").size(), 3u);
}

// A server that answers polls late: the poll sent just before the caller resumes after a shout
// is answered just after it, still with that shout. The resume has dealt with it (and deleted
// the players' records), so the game goes on; a shout polled after the resume still stops it.
TEST(GameTest, AShoutInAPollSentBeforeTheResumeDoesNotStopTheResumedGame) {
    FakePlatform p;
    LaunchedCaller c(p);
    c.press(tag::startPause);
    c.tick();
    c.answerLatestPoll(shoutReply(c.g().strGameNo, "Ole"));
    ASSERT_FALSE(c.g().boolRunning);

    c.tick();
    const size_t latePoll = c.latestPoll();
    c.press(tag::startPause);
    ASSERT_TRUE(c.g().boolRunning);
    const size_t updates = test::postsTo(p, "BankoUpdate.php").size();
    c.answer(latePoll, shoutReply(c.g().strGameNo, "Ole"));
    EXPECT_TRUE(c.g().boolRunning);
    EXPECT_EQ(c.image(102), "BankoStart2");
    EXPECT_EQ(c.g().strStatusText, "Spillet er i gang ");
    EXPECT_EQ(test::postsTo(p, "BankoUpdate.php").size(), updates) << "no second shout update";
    EXPECT_EQ(c.g().strServerStatus, "!!BANKO!!") << "the reply is still read";

    // The resumed game draws at its due time: 17 seconds after the first draw.
    c.tick(15);
    EXPECT_EQ(test::postsTo(p, "BankoWrite.php").size(), 1u);
    c.tick();
    EXPECT_EQ(test::postsTo(p, "BankoWrite.php").size(), 2u);
    EXPECT_EQ(test::postsTo(p, "BankoUpdate.php").back().at("item1"), "Spillet er i gang ");

    c.answerLatestPoll(shoutReply(c.g().strGameNo, "Kari"));
    EXPECT_FALSE(c.g().boolRunning);
    EXPECT_EQ(c.g().strStatusText, "!!BANKO!! til Kari");
}

TEST(GameTest, AShoutWhilePausedKeepsThePauseTextsAndStillPostsTheUpdate) {
    FakePlatform p;
    LaunchedCaller c(p);
    c.press(tag::startPause);
    c.tick();
    c.press(tag::startPause);
    c.tick();
    const size_t updates = test::postsTo(p, "BankoUpdate.php").size();

    c.answerLatestPoll(shoutReply(c.g().strGameNo, "Ole"));
    EXPECT_FALSE(c.g().boolRunning);
    EXPECT_EQ(c.g().strStatusText, "Spillet er midlertidigt på pause ");
    EXPECT_EQ(c.g().strInfoText, "Pause ");
    EXPECT_EQ(c.image(102), "BankoStart1");
    EXPECT_EQ(test::postsTo(p, "BankoUpdate.php").size(), updates + 1);
}

TEST(GameTest, AShoutRepeatedAtEveryPollKeepsTheFirstTextsAndPostsOnceMore) {
    FakePlatform p;
    LaunchedCaller c(p);
    c.press(tag::startPause);
    c.tick();
    c.answerLatestPoll(shoutReply(c.g().strGameNo, "Ole"));
    for (int poll = 0; poll < 3; ++poll) {
        c.tick();
        const size_t updates = test::postsTo(p, "BankoUpdate.php").size();
        c.answerLatestPoll(shoutReply(c.g().strGameNo, "Kirsten"));
        EXPECT_EQ(test::postsTo(p, "BankoUpdate.php").size(), updates + 1);
        EXPECT_EQ(c.g().strStatusText, "!!BANKO!! til Ole");
        EXPECT_FALSE(c.g().boolRunning);
    }
    EXPECT_EQ(test::postsTo(p, "BankoWrite.php").size(), 1u);
}

}  // namespace
}  // namespace banko
