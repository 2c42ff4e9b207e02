// The window's place across launches: size, position and full screen come back; a position
// that has fallen off every screen does not; what is stored is checked before it is used.
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <gmock/gmock.h>

#include <memory>
#include <optional>
#include <ostream>

#include "GuiTestSupport.h"
#include "caller/qt/WindowPlacement.h"
#include "platform/qt/JsonSettingsStore.h"

namespace banko {
namespace {

using test::CallerOnFakes;

// One run of the program with its window state kept in `folder`, as main() wires it.
struct Launch {
    // Members are built in declaration order, caller, then store, then placement, so the window
    // and the store exist when placement takes them; restore runs before the app starts.
    Launch(const QString& folder, bool fullScreenOption = false)
        : store(folder, WindowPlacement::storeFileName()), placement(caller.window(), store) {
        placement.restore(fullScreenOption);
        caller.app.start();
    }
    ScreenWidget& window() { return caller.window(); }
    bool shown() { return QTest::qWaitForWindowExposed(&window()); }
    // What the window system reports once it has caught up.
    bool reaches(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 5000); }

    CallerOnFakes caller;
    JsonSettingsStore store;
    WindowPlacement placement;
};

struct WindowPlacementTest : ::testing::Test {
    // A fresh folder for each test, so no test sees the state another stored.
    QTemporaryDir folder;
    QRect primary() { return QGuiApplication::primaryScreen()->availableGeometry(); }
};

TEST_F(WindowPlacementTest, SizePositionAndFullScreenComeBackAtTheNextLaunch) {
    const QRect left(30, 40, 420, 520);
    {
        Launch first(folder.path());
        ASSERT_TRUE(first.shown());
        EXPECT_EQ(first.window().size(), QSize(375, 667)) << "with nothing stored, the screen's size";
        first.window().setGeometry(left);
        ASSERT_TRUE(first.reaches([&] { return first.window().geometry() == left; }));
        // Stored a moment after the move, before any close: a killed caller keeps it too.
        ASSERT_TRUE(first.reaches([&] {
            // Each poll opens a new store on the folder, so the check reads what is on disk, not
            // what the launch holds in memory.
            JsonSettingsStore onDisk(folder.path(), WindowPlacement::storeFileName());
            return readWindowState(onDisk) == WindowState{left, false, false};
        }));
        // Each launch closes and is destroyed at the end of its block before the next one reads
        // the folder.
        first.window().close();
    }
    {
        Launch second(folder.path());
        ASSERT_TRUE(second.shown());
        EXPECT_EQ(second.window().geometry(), left);
        EXPECT_FALSE(second.window().isFullScreen());
        // F11 switches full screen on; the next launch must come back in full screen.
        QTest::keyClick(second.window().windowHandle(), Qt::Key_F11);
        ASSERT_TRUE(second.reaches([&] { return second.window().isFullScreen(); }));
        second.window().close();
    }
    {
        Launch third(folder.path());
        ASSERT_TRUE(third.shown());
        EXPECT_TRUE(third.reaches([&] { return third.window().isFullScreen(); }));
        EXPECT_EQ(third.window().normalGeometry(), left) << "leaving full screen goes back to where it was";
        QTest::keyClick(third.window().windowHandle(), Qt::Key_F11);
        EXPECT_TRUE(third.reaches([&] { return !third.window().isFullScreen() && third.window().geometry() == left; }));
        third.window().close();
    }
    Launch fourth(folder.path());
    ASSERT_TRUE(fourth.shown());
    EXPECT_FALSE(fourth.window().isFullScreen());
    EXPECT_EQ(fourth.window().geometry(), left);
}

TEST_F(WindowPlacementTest, APositionOffEveryScreenIsIgnoredAndTheSizeKept) {
    {
        JsonSettingsStore store(folder.path(), WindowPlacement::storeFileName());
        // (5000, 4000) lies on no screen of the machine that runs the test.
        ASSERT_TRUE(writeWindowState(store, WindowState{QRect(5000, 4000, 400, 500), false, false}));
    }
    Launch run(folder.path());
    ASSERT_TRUE(run.shown());
    EXPECT_EQ(run.window().size(), QSize(400, 500));
    // The stored size is kept while the stored position is replaced.
    EXPECT_EQ(run.window().geometry().center(), primary().center()) << "centred on the primary screen";
}

TEST_F(WindowPlacementTest, TheCommandLineAsksForFullScreenWhateverWasStored) {
    {
        JsonSettingsStore store(folder.path(), WindowPlacement::storeFileName());
        ASSERT_TRUE(writeWindowState(store, WindowState{QRect(10, 20, 400, 500), false, false}));
    }
    // The full-screen option is passed as true, while the stored state says not full screen.
    Launch run(folder.path(), true);
    ASSERT_TRUE(run.shown());
    EXPECT_TRUE(run.reaches([&] { return run.window().isFullScreen(); }));
    // The stored geometry still becomes the place to return to on leaving full screen.
    EXPECT_EQ(run.window().normalGeometry(), QRect(10, 20, 400, 500));
}

struct AreaCase {
    const char* name;
    QRect frame;
    std::optional<QRect> expected;
};

void PrintTo(const AreaCase& c, std::ostream* os) { *os << c.name; }

class ScreenAreas : public ::testing::TestWithParam<AreaCase> {};

// A laptop with a projector to its right, and a third screen left of the laptop.
const QRect laptop(0, 0, 1366, 740);
// The projector covers x 1366..3285 and y 0..1079.
const QRect projector(1366, 0, 1920, 1080);
// This screen covers x -1280..-1, to the left of the laptop.
const QRect leftScreen(-1280, 0, 1280, 1024);

TEST_P(ScreenAreas, TheScreenThatShowsTheMostOfTheWindow) {
    // The screen that shows the most of the window wins. In "MostlyOnTheProjector", x 1200..1999
    // puts 166 columns on the laptop and 634 on the projector.
    EXPECT_EQ(screenAreaShowing(GetParam().frame, {laptop, projector, leftScreen}), GetParam().expected);
}

// Overlap alone is not enough: in "ATitleBarsWorthOnTheLaptop", 60 rows on the laptop count, yet
// in "TooLittleLeftToGrab" a strip 20 rows tall along the projector's bottom edge yields nothing.
INSTANTIATE_TEST_SUITE_P(
    WindowPlacement, ScreenAreas,
    ::testing::Values(AreaCase{"OnTheLaptop", QRect(100, 50, 375, 667), laptop},
                      AreaCase{"OnTheProjector", QRect(2000, 100, 800, 600), projector},
                      AreaCase{"MostlyOnTheProjector", QRect(1200, 100, 800, 600), projector},
                      AreaCase{"OnTheScreenLeftOfTheLaptop", QRect(-900, 300, 400, 500), leftScreen},
                      AreaCase{"ATitleBarsWorthOnTheLaptop", QRect(900, 680, 400, 500), laptop},
                      AreaCase{"TooLittleLeftToGrab", QRect(1330, 1060, 400, 500), std::nullopt},
                      AreaCase{"PastTheRightEdge", QRect(3300, 100, 400, 500), std::nullopt},
                      AreaCase{"AboveEveryScreen", QRect(100, -900, 400, 500), std::nullopt},
                      AreaCase{"AProjectorNoLongerThere", QRect(5000, 4000, 400, 500), std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

struct StoredCase {
    const char* name;
    // Raw numbers, written as they stand; an empty list writes no geometry key at all.
    std::vector<int64_t> geometry;
    StoredValue fullScreen;
    std::optional<WindowState> expected;
};

void PrintTo(const StoredCase& c, std::ostream* os) { *os << c.name; }

class StoredStates : public ::testing::TestWithParam<StoredCase> {};

TEST_P(StoredStates, AreUsedOnlyWhenWhole) {
    FakeSettingsStore store;
    // Only the two keys "windowGeometry" and "windowFullScreen" are written, as raw values that
    // skip the reader's checks.
    if (!GetParam().geometry.empty()) store.setRaw("windowGeometry", StoredValue::ofInts(GetParam().geometry));
    store.setRaw("windowFullScreen", GetParam().fullScreen);
    EXPECT_EQ(readWindowState(store), GetParam().expected);
}

// The geometry must be four numbers with a positive width and height that fit an int, or no state
// comes back. A full-screen flag that is missing or not a number only reads as false.
INSTANTIATE_TEST_SUITE_P(
    WindowPlacement, StoredStates,
    ::testing::Values(
        StoredCase{
            "Whole", {10, 20, 400, 500}, StoredValue::ofInts({1}), WindowState{QRect(10, 20, 400, 500), false, true}},
        StoredCase{
            "NoFlags", {10, 20, 400, 500}, StoredValue::missing(), WindowState{QRect(10, 20, 400, 500), false, false}},
        StoredCase{"AFlagOfAnotherKind",
                   {10, 20, 400, 500},
                   StoredValue::ofText("true"),
                   WindowState{QRect(10, 20, 400, 500), false, false}},
        StoredCase{"NothingStored", {}, StoredValue::ofInts({1}), std::nullopt},
        StoredCase{"ThreeNumbers", {10, 20, 400}, StoredValue::missing(), std::nullopt},
        StoredCase{"NoWidth", {10, 20, 0, 500}, StoredValue::missing(), std::nullopt},
        StoredCase{"NegativeHeight", {10, 20, 400, -5}, StoredValue::missing(), std::nullopt},
        StoredCase{"BeyondAnyScreen", {10, 20, 400, int64_t{1} << 40}, StoredValue::missing(), std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace banko
