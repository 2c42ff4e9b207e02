// The dispatch of the screen's buttons: start and pause, speech, game mode, the interval
// choices, and the presses that a guard refuses without a trace.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "caller/support/CallerHarness.h"

namespace banko {
namespace {

using test::LaunchedCaller;

// Each test gets a fresh FakePlatform and a caller built on it. p is declared before c so that p
// exists when c's initializer uses it, because members are built in declaration order.
class ButtonActionsTest : public ::testing::Test {
protected:
    // Counts the posts to BankoUpdate.php so far, so a test can compare the count before and after
    // a press.
    size_t updates() { return test::postsTo(p, "BankoUpdate.php").size(); }
    FakePlatform p;
    LaunchedCaller c{p};
};

TEST_F(ButtonActionsTest, StartAndPauseSwapTheTextsImageScreenLockAndPosts) {
    c.press(tag::startPause);
    EXPECT_TRUE(c.g().boolRunning);
    EXPECT_EQ(c.g().strInfoText, "Spillet er i gang ");
    EXPECT_EQ(c.g().strStatusText, "Spillet er i gang ");
    EXPECT_EQ(c.image(102), "BankoStart2");
    // The idle-timer value the platform last received is true while a game runs and false again
    // after the pause.
    EXPECT_EQ(p.idleTimer.current(), true);
    EXPECT_EQ(p.synth.spoken, std::vector<std::string>{"Spillet er i gang"});
    // Starting clears the players' records and posts no update of its own.
    const auto deletions = test::postsTo(p, "BankoDeleteInfo.php");
    ASSERT_EQ(deletions.size(), 1u);
    EXPECT_EQ(deletions[0].at("item3"), c.g().strGameNo);
    EXPECT_EQ(updates(), 0u);

    // This tick adds one update post, which is why updates() reads 2 after the pause.
    c.tick();
    c.press(tag::startPause);
    EXPECT_FALSE(c.g().boolRunning);
    EXPECT_EQ(c.g().strInfoText, "Pause ");
    EXPECT_EQ(c.g().strStatusText, "Spillet er midlertidigt på pause ");
    EXPECT_EQ(c.image(102), "BankoStart1");
    EXPECT_EQ(p.idleTimer.current(), false);
    EXPECT_EQ(p.synth.spoken.back(), "Pause");
    const auto update = test::postsTo(p, "BankoUpdate.php").back();
    EXPECT_EQ(update.at("item1"), "Spillet er midlertidigt på pause ");
    EXPECT_EQ(update.at("item2"), c.g().strLastNumber);
    EXPECT_EQ(update.at("item3"), c.g().strGameNo);
    EXPECT_EQ(updates(), 2u);  // the tick's and the pause's
    // The pause deletes nothing, so the start's single deletion is still the only one.
    EXPECT_EQ(test::postsTo(p, "BankoDeleteInfo.php").size(), 1u);
}

TEST_F(ButtonActionsTest, StartWithAnEmptyPoolDoesNothingAtAll) {
    // With the pool emptied, start must change nothing. The checks cover the running flag, the
    // image, the texts, speech, sound, HTTP, and the idle-timer calls, which still hold only the
    // launch's false.
    c.g().arrAllNumbers.clear();
    // The count is taken just before the press, so whatever the launch itself sent is left out of
    // the comparison.
    const size_t requests = p.http.exchanges.size();
    c.press(tag::startPause);
    EXPECT_FALSE(c.g().boolRunning);
    EXPECT_EQ(c.image(102), "BankoStart1");
    EXPECT_EQ(c.g().strInfoText, "Velkommen til KUGLESALEN");
    EXPECT_TRUE(p.synth.spoken.empty());
    EXPECT_TRUE(p.sound.played.empty());
    EXPECT_EQ(p.http.exchanges.size(), requests);
    EXPECT_EQ(p.idleTimer.calls, std::vector<bool>{false});
}

TEST_F(ButtonActionsTest, NewGameButtonWhileRunningShowsNothingAndTheServerIndicatorHasNoRow) {
    c.press(tag::startPause);
    // New game during a running game presents no alert at all.
    c.press(tag::newGame);
    EXPECT_TRUE(p.alerts.presented.empty());

    const std::string infoBefore = c.g().strInfoText;
    const size_t requests = p.http.exchanges.size();
    const size_t spoken = p.synth.spoken.size();
    // Every observable effect is compared before and after: the image keeps "wi-fi-off", and the
    // info text, the request count and the speech count stay the same.
    c.press(tag::serverLink);
    EXPECT_EQ(c.image(111), "wi-fi-off");
    EXPECT_EQ(c.g().strInfoText, infoBefore);
    EXPECT_EQ(p.http.exchanges.size(), requests);
    EXPECT_EQ(p.synth.spoken.size(), spoken);
}

TEST_F(ButtonActionsTest, SpeechSwitchSpeaksItsConfirmationBothWaysAndMutesTheRest) {
    // The first press switches speech off, and the confirmation is still spoken.
    c.press(tag::speech);
    EXPECT_FALSE(c.g().boolSpeak);
    EXPECT_EQ(c.image(103), "Pssst");
    EXPECT_EQ(p.synth.spoken, std::vector<std::string>{"Jeg tier stille"});
    c.press(tag::startPause);  // muted: a click instead of "Spillet er i gang"
    // While muted, the start announcement becomes a single entry in p.sound.played.
    EXPECT_EQ(p.sound.played, std::vector<int>{1100});

    c.press(tag::speech);
    EXPECT_TRUE(c.g().boolSpeak);
    EXPECT_EQ(c.image(103), "Speak");
    EXPECT_EQ(p.synth.spoken, (std::vector<std::string>{"Jeg tier stille", "Numrene råbes op"}));
    c.press(tag::startPause);
    EXPECT_EQ(p.synth.spoken.back(), "Pause");
    // With speech back on, the pause is spoken, and the sound list still holds only the muted
    // start's entry.
    EXPECT_EQ(p.sound.played, std::vector<int>{1100});
}

TEST_F(ButtonActionsTest, EveryIntervalChoiceSetsItsSecondsAndClosesThePanel) {
    // Each interval button is paired with the seconds it must set. The loop reopens the panel
    // before each choice because every choice closes it.
    const struct {
        tag::ButtonTag tag;
        int64_t seconds;
    } choices[] = {{tag::seconds6, 6},   {tag::seconds7, 7},   {tag::seconds8, 8},
                   {tag::seconds10, 10}, {tag::seconds12, 12}, {tag::seconds14, 14},
                   {tag::seconds16, 16}, {tag::seconds18, 18}, {tag::seconds20, 20}};
    c.press(tag::startPause);  // the choice works while a game runs too
    for (const auto& choice : choices) {
        c.press(tag::interval);
        // ASSERT stops the test if the choice is not on screen after opening the panel, because
        // pressing an absent button would check nothing.
        ASSERT_TRUE(c.onScreen(choice.tag));
        c.press(choice.tag);
        // The tag is streamed into the failure message so a failing row names its choice.
        EXPECT_EQ(c.g().intSecondsBetween, choice.seconds) << choice.tag;
        EXPECT_EQ(c.label(6), std::to_string(choice.seconds)) << choice.tag;
        EXPECT_FALSE(c.g().boolPanelOpen);
        // After a choice, the view tagged 602 is off screen too.
        EXPECT_FALSE(c.onScreen(602));
    }
}

// The image name, status text and info text expected after one press of the game-mode button.
struct ModeStep {
    std::string image;
    std::string status;
    std::string info;
};

// Presses the game-mode button four times, from mode 0, and checks what each press shows.
void expectCycle(LaunchedCaller& c, const std::vector<ModeStep>& expected) {
    // The expected rows start from mode 0; from any other mode every row would be shifted. Four
    // presses go through modes 1, 2 and 3 and back to 0.
    ASSERT_EQ(c.g().intGameMode, 0);
    for (size_t i = 0; i < expected.size(); ++i) {
        c.press(tag::gameMode);
        EXPECT_EQ(c.image(108), expected[i].image) << "press " << i + 1;
        EXPECT_EQ(c.g().strStatusText, expected[i].status) << "press " << i + 1;
        EXPECT_EQ(c.g().strInfoText, expected[i].info) << "press " << i + 1;
    }
}

TEST_F(ButtonActionsTest, GameModeWhileRunningAddsItsPhraseAndPostsAtEveryPress) {
    c.press(tag::startPause);
    const size_t before = updates();
    expectCycle(c, {
                       {"Message1", "Spillet er i gang (Vi spiller en række).", "Spillet er i gang (En række)."},
                       {"Message2", "Spillet er i gang (Vi spiller to rækker).", "Spillet er i gang (To rækker)."},
                       {"Message3", "Spillet er i gang (Vi spiller Fuld plade)", "Spillet er i gang (Fuld plade)"},
                       {"Message0", "Spillet er i gang ", "Spillet er i gang "},
                   });
    // Each of the four presses during a running game posts one update.
    EXPECT_EQ(updates(), before + 4);
    // After the fourth press the mode is back at 0, so the posted text carries no phrase.
    EXPECT_EQ(test::postsTo(p, "BankoUpdate.php").back().at("item1"), "Spillet er i gang ");
}

TEST_F(ButtonActionsTest, GameModeBeforeTheFirstDrawKeepsTheReadyText) {
    // startNewGame is called on the calling unit directly, putting the ready text in place without
    // any draw.
    c.units().calling.startNewGame();
    expectCycle(c, {
                       {"Message1", "Nyt spil klar til start", "Nyt spil klar til start"},
                       {"Message2", "Nyt spil klar til start", "Nyt spil klar til start"},
                       {"Message3", "Nyt spil klar til start", "Nyt spil klar til start"},
                       {"Message0", "Nyt spil klar til start", "Nyt spil klar til start"},
                   });
    // The phrase shows once the game starts.
    c.press(tag::gameMode);
    // The extra press after the four-press cycle leaves mode 1, which shows as the one-row phrase
    // once start is pressed.
    c.press(tag::startPause);
    EXPECT_EQ(c.g().strStatusText, "Spillet er i gang (Vi spiller en række).");
    EXPECT_EQ(c.g().strInfoText, "Spillet er i gang (En række).");
}

TEST_F(ButtonActionsTest, GameModeInAPausedOrEndedGameSetsThePauseTexts) {
    // A pool of one number lets the game reach its end within a few ticks.
    c.g().arrAllNumbers = {9};
    c.press(tag::startPause);
    c.tick(18);  // 9 is drawn, then the game ends with an empty pool
    // An ended game is not running, so the mode presses below get the pause texts.
    ASSERT_FALSE(c.g().boolRunning);
    expectCycle(c, {
                       {"Message1", "Spillet er midlertidigt på pause (Vi spiller en række).", "Pause (En række)."},
                       {"Message2", "Spillet er midlertidigt på pause (Vi spiller to rækker).", "Pause (To rækker)."},
                       {"Message3", "Spillet er midlertidigt på pause (Vi spiller Fuld plade)", "Pause (Fuld plade)"},
                       {"Message0", "Spillet er midlertidigt på pause ", "Pause "},
                   });
}

// Each language gets its own FakePlatform and caller, with the language set on the platform before
// the caller is built.
TEST(ButtonActionsLanguageTest, ModeAndPauseTextsInNorwegianAndEnglish) {
    const struct {
        const char* code;
        const char* runningOneRowStatus;
        const char* runningOneRowInfo;
        const char* pausedFullBoardStatus;
        const char* pausedFullBoardInfo;
        const char* speechOff;
        const char* speechOn;
    } cases[] = {
        {"nb", "Spillet pågår (Vi spiller ein rekke).", "Spillet pågår (En rekke).",
         "Spillet er midlertidigt på pause (Vi spiller Full plade)", "Pause (Full plade)", "Jeg er stille",
         "Tallene roper opp"},
        {"en", "The game is in progress (Wee are playing one row).", "The game is in progress One row",
         "The game is temporarily paused (Wee are playing full board)", "Pause Full board", "I remain silent",
         "The numbers shouts up"},
    };
    for (const auto& lang : cases) {
        FakePlatform p;
        p.device.language = lang.code;
        LaunchedCaller c(p);
        c.press(tag::startPause);
        // One press from mode 0 gives the one-row texts. Two more reach the full-board mode, and
        // the start/pause press then pauses, so the pause texts carry the full-board phrase.
        c.press(tag::gameMode);
        EXPECT_EQ(c.g().strStatusText, lang.runningOneRowStatus) << lang.code;
        EXPECT_EQ(c.g().strInfoText, lang.runningOneRowInfo) << lang.code;
        c.press(tag::gameMode);
        c.press(tag::gameMode);
        c.press(tag::startPause);
        EXPECT_EQ(c.g().strStatusText, lang.pausedFullBoardStatus) << lang.code;
        EXPECT_EQ(c.g().strInfoText, lang.pausedFullBoardInfo) << lang.code;
        c.press(tag::speech);
        c.press(tag::speech);
        // Two speech presses switch speech off and on again, so the off confirmation is second to
        // last and the on confirmation is last.
        EXPECT_EQ(p.synth.spoken[p.synth.spoken.size() - 2], lang.speechOff) << lang.code;
        EXPECT_EQ(p.synth.spoken.back(), lang.speechOn) << lang.code;
    }
}

}  // namespace
}  // namespace banko
