// A new game: the full pool, the texts, the store and the server's records of the game.
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "caller/support/CallerHarness.h"

namespace banko {
namespace {

using test::LaunchedCaller;

// Builds the pool a new game is expected to hold, 1 to 90 in ascending order, for comparison with
// both memory and the store.
std::vector<int64_t> oneToNinety() {
    std::vector<int64_t> numbers(90);
    std::iota(numbers.begin(), numbers.end(), 1);
    return numbers;
}

// A game half played and paused, then thrown away by a new game.
TEST(NewGameTest, ANewGameAfterAPausedGameRefillsThePoolAndClearsTheStoreAndTheServer) {
    FakePlatform p;
    // The assertions below count three draws in 1 + 2 × 17 ticks, one at the first tick and then
    // one every 17.
    p.random.indices = {5, 5, 5};
    LaunchedCaller c(p);
    const std::string gameNo = c.g().strGameNo;
    // The first press starts the game and the second, after the ticks, pauses it with three
    // numbers called.
    c.press(tag::startPause);
    c.tick(1 + 2 * 17);
    c.press(tag::startPause);
    ASSERT_EQ(c.g().arrUsedNumbers.size(), 3u);
    // Only the requests sent after this point are checked, so earlier traffic from launch and
    // drawing is excluded by index.
    const size_t requestsBefore = p.http.exchanges.size();
    // Cleared so that the later check sees only what the new game speaks.
    p.synth.spoken.clear();

    c.units().calling.startNewGame();
    EXPECT_EQ(c.g().arrAllNumbers, oneToNinety());
    EXPECT_TRUE(c.g().arrUsedNumbers.empty());
    EXPECT_EQ(c.g().strLastNumber, "00");
    EXPECT_EQ(c.g().strInfoText, "Nyt spil klar til start");
    EXPECT_EQ(c.g().strStatusText, "Nyt spil klar til start");
    // Label 2 shows no last number, label 3 the pool counter with the device language code, and
    // label 4 the game number.
    EXPECT_EQ(c.label(2), "--");
    EXPECT_EQ(c.label(3), "(da 90)");
    EXPECT_EQ(c.label(4), "Spil nummer " + gameNo);
    // A new game keeps the game number it had; only the lists and texts are reset.
    EXPECT_EQ(c.g().strGameNo, gameNo);
    // The store gets the empty called list and the full pool, so a relaunch would not restore the
    // paused game.
    EXPECT_EQ(p.defaults.read("arrUsedNumbers"), StoredValue::ofInts({}));
    EXPECT_EQ(p.defaults.read("arrAllNumbers"), StoredValue::ofInts(oneToNinety()));
    EXPECT_EQ(p.synth.spoken, std::vector<std::string>{"Nyt spil klar til start"});

    // The game record first, then the players' records, both under the same game number.
    ASSERT_EQ(p.http.exchanges.size(), requestsBefore + 2);
    const auto& first = p.http.exchanges[requestsBefore].request;
    const auto& second = p.http.exchanges[requestsBefore + 1].request;
    EXPECT_NE(first.url.find("/Kuglesalen/Spille/BankoDelete.php"), std::string::npos);
    EXPECT_NE(second.url.find("/Kuglesalen/Spille/BankoDeleteInfo.php"), std::string::npos);
    // Both requests carry the game number in the form field item3.
    EXPECT_EQ(test::formFields(first.body).at("item3"), gameNo);
    EXPECT_EQ(test::formFields(second.body).at("item3"), gameNo);

    // The info line takes the text at the next tick; updates carry "00" until the first draw.
    c.tick();
    EXPECT_EQ(c.label(1), "Nyt spil klar til start");
    const auto update = test::postsTo(p, "BankoUpdate.php").back();
    EXPECT_EQ(update.at("item1"), "Nyt spil klar til start");
    EXPECT_EQ(update.at("item2"), "00");
}

// A pool of just {3} lets the game end after one draw, so the refusal to start on an empty pool
// can be checked.
TEST(NewGameTest, AFinishedGameCanBePlayedAgainAfterANewGame) {
    FakePlatform p;
    LaunchedCaller c(p);
    c.g().arrAllNumbers = {3};
    c.press(tag::startPause);
    // Ticks 1 and 18: the first draws 3, the second finds the pool empty and stops the game.
    c.tick(18);  // draws 3, then ends
    ASSERT_FALSE(c.g().boolRunning);
    c.press(tag::startPause);  // an empty pool refuses to start
    EXPECT_FALSE(c.g().boolRunning);

    c.units().calling.startNewGame();
    c.press(tag::startPause);
    c.tick(17);
    // No random indices are set here, and the draw gives 1, the first number of the refilled pool.
    EXPECT_EQ(c.g().arrUsedNumbers, std::vector<int64_t>{1});
    // After a draw the counter shows only the count, without the language code a new game shows.
    EXPECT_EQ(c.label(3), "(89)");
    EXPECT_EQ(p.defaults.read("arrUsedNumbers"), StoredValue::ofInts({1}));
}

TEST(NewGameTest, WithSpeechOffTheNewGameClicks) {
    FakePlatform p;
    LaunchedCaller c(p);
    // This press turns speech off, so the announcement is replaced by a sound.
    c.press(tag::speech);
    p.synth.spoken.clear();
    c.units().calling.startNewGame();
    EXPECT_TRUE(p.synth.spoken.empty());
    EXPECT_EQ(p.sound.played, std::vector<int>{1100});
}

// Swedish has no text of its own in this table and gets the Danish one, while the counter still
// shows "sv".
TEST(NewGameTest, TheTextsFollowTheDeviceLanguageAndThePoolCounterShowsItsCode) {
    const struct {
        const char* code;
        const char* text;
        const char* counter;
    } cases[] = {
        {"da", "Nyt spil klar til start", "(da 90)"},
        {"nb", "Nytt spill klar til å starte", "(nb 90)"},
        {"en", "New game ready to start", "(en 90)"},
        {"sv", "Nyt spil klar til start", "(sv 90)"},
    };
    for (const auto& lang : cases) {
        FakePlatform p;
        p.device.language = lang.code;
        LaunchedCaller c(p);
        c.units().calling.startNewGame();
        EXPECT_EQ(c.g().strStatusText, lang.text) << lang.code;
        EXPECT_EQ(p.synth.spoken.back(), lang.text) << lang.code;
        EXPECT_EQ(c.label(3), lang.counter) << lang.code;
    }
}

}  // namespace
}  // namespace banko
