// The screen's load step and the one-second clock: the first screen of a fresh or restored
// game in each language, the version text, and the timer that drives the ticks.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "caller/screen/TextTable.h"
#include "caller/support/CallerHarness.h"

namespace banko {
namespace {

using test::LaunchedCaller;

// Only viewDidLoad is called, not viewDidAppear, so the checks see the screen before any timer or
// tick.
TEST(LifecycleTest, AFreshLaunchShowsTheWelcomeAndAFullPool) {
    FakePlatform p;
    test::CallerRun run(p);
    run.vc().viewDidLoad();
    const CallerState& g = run.g();
    View& root = run.vc().rootView();

    EXPECT_EQ(g.strLanguage, "da");
    // Loading fills the text table with exactly text::count entries.
    ASSERT_EQ(g.arrText.size(), size_t{text::count});
    EXPECT_EQ(g.strInfoText, "Velkommen til KUGLESALEN");
    EXPECT_EQ(g.strStatusText, "Velkommen til KUGLESALEN");
    // The game number's digits are not fixed, so only its length is checked and label 4 is built
    // from it.
    ASSERT_EQ(g.strGameNo.size(), 6u);
    EXPECT_EQ(asLabel(root.viewWithTag(2))->text, "--");
    // Label 3 shows the language code and the pool size, 90 on a fresh launch.
    EXPECT_EQ(asLabel(root.viewWithTag(3))->text, "(da 90)");
    EXPECT_EQ(asLabel(root.viewWithTag(4))->text, "Spil nummer " + g.strGameNo);
    EXPECT_EQ(asLabel(root.viewWithTag(5))->text, "Ver #1.0 ( Build #1 )");
    EXPECT_EQ(asLabel(root.viewWithTag(6))->text, "16");
    EXPECT_EQ(asButton(root.viewWithTag(102))->imageName, "BankoStart1");
    EXPECT_EQ(root.backgroundColor, Color::rgb255(150, 150, 150, 1.0));
    // The launch passes the idle timer a single false.
    EXPECT_EQ(p.idleTimer.calls, std::vector<bool>{false});
    EXPECT_FALSE(g.boolRunning);

    // Nothing ticks before the screen has appeared.
    EXPECT_TRUE(p.timer.timers.empty());
    EXPECT_TRUE(p.http.exchanges.empty());
}

TEST(LifecycleTest, EveryAppearanceSchedulesOneSecondTimerThatRunsTheTick) {
    FakePlatform p;
    test::CallerRun run(p);
    run.vc().viewDidLoad();
    run.vc().viewDidAppear();
    // One appearance schedules exactly one timer that repeats every second.
    ASSERT_EQ(p.timer.timers.size(), 1u);
    EXPECT_EQ(p.timer.timers[0].interval, 1.0);

    // Firing the timer runs one tick: label 1 takes the info text, and one poll and one update are
    // sent.
    p.timer.fireAll();
    EXPECT_EQ(asLabel(run.vc().rootView().viewWithTag(1))->text, "Velkommen til KUGLESALEN");
    EXPECT_EQ(p.http.sentTo("BankoGet.php").size(), 1u);
    EXPECT_EQ(p.http.sentTo("BankoUpdate.php").size(), 1u);

    // A second appearance adds a timer without removing the first. Firing all then runs two ticks,
    // so the update count goes from 1 to 3.
    run.vc().viewDidAppear();
    EXPECT_EQ(p.timer.timers.size(), 2u);
    p.timer.fireAll();
    EXPECT_EQ(p.http.sentTo("BankoUpdate.php").size(), 3u);
}

TEST(LifecycleTest, TheVersionTextTakesOnePointZeroForAMissingValue) {
    // A missing short version or a missing build falls back to "1.0" independently; the empty map
    // gets it for both.
    const struct {
        std::map<std::string, std::string> info;
        const char* text;
    } cases[] = {
        {{{"CFBundleShortVersionString", "2.3"}, {"CFBundleVersion", "7"}}, "Ver #2.3 ( Build #7 )"},
        {{}, "Ver #1.0 ( Build #1.0 )"},
        {{{"CFBundleShortVersionString", "2.3"}}, "Ver #2.3 ( Build #1.0 )"},
        {{{"CFBundleVersion", "41"}}, "Ver #1.0 ( Build #41 )"},
    };
    for (const auto& c : cases) {
        FakePlatform p;
        p.device.info = c.info;
        LaunchedCaller caller(p);
        EXPECT_EQ(caller.g().strVersion, c.text);
        EXPECT_EQ(caller.label(5), c.text);
    }
}

TEST(LifecycleTest, TheFirstScreenSpeaksTheDeviceLanguage) {
    const struct {
        const char* code;
        const char* welcome;
        const char* gameNumberPrefix;
    } cases[] = {
        {"da", "Velkommen til KUGLESALEN", "Spil nummer "}, {"nb", "Velkommen til KUGLESALEN", "Spill nummer  "},
        {"en", "Welcome to KUGLO game", "Game number "},    {"sv", "Velkommen til KUGLESALEN", "Spil nummer "},
        {"EN", "Velkommen til KUGLESALEN", "Spil nummer "},
    };
    for (const auto& c : cases) {
        FakePlatform p;
        p.device.language = c.code;
        LaunchedCaller caller(p);
        // A tick is needed before label 1 shows the info text.
        caller.tick();
        EXPECT_EQ(caller.label(1), c.welcome) << c.code;
        EXPECT_EQ(caller.label(4), c.gameNumberPrefix + caller.g().strGameNo) << c.code;
        EXPECT_EQ(caller.label(3), std::string("(") + c.code + " 90)") << c.code;
    }
}

TEST(LifecycleTest, ALaunchAfterAFinishedGameShowsTheEmptyPoolAndRefusesToStart) {
    FakePlatform p;
    // The stored values of a finished game (its number, the used numbers and an empty pool) are
    // written under the keys the launch reads back.
    p.defaults.setRaw("deGameNO", StoredValue::ofText("424242"));
    p.defaults.setRaw("arrUsedNumbers", StoredValue::ofInts({5, 6}));
    p.defaults.setRaw("arrAllNumbers", StoredValue::ofInts({}));
    LaunchedCaller c(p);
    // The stored empty pool shows as a count of 0 in label 3.
    EXPECT_EQ(c.label(3), "(da 0)");
    EXPECT_EQ(c.label(4), "Spil nummer 424242");
    // Start with the stored empty pool draws, writes and says nothing across 30 ticks.
    c.press(tag::startPause);
    c.tick(30);
    EXPECT_FALSE(c.g().boolRunning);
    EXPECT_EQ(c.image(102), "BankoStart1");
    EXPECT_TRUE(p.http.sentTo("BankoWrite.php").empty());
    EXPECT_TRUE(p.synth.spoken.empty());
}

}  // namespace
}  // namespace banko
