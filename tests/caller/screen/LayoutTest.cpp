// The screen's views: metrics, the main screen's tag table, the check board and the small
// display operations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "caller/support/TestPlatform.h"

namespace banko {
namespace {

// The metrics expected for one screen size: font size, number height and button row y, all derived
// from the width and height.
struct ScreenFigures {
    double width, height;
    double fontSize, numberHeight, buttonRowY;
};

class ScreenMetrics : public ::testing::TestWithParam<ScreenFigures> {};

// Runs only screenMetrics, without building any views, and reads the results from the shared
// caller state; the button size is 75 in every case.
TEST_P(ScreenMetrics, FollowTheWidthAndHeightOfTheScreen) {
    const ScreenFigures figures = GetParam();
    FakePlatform p;
    p.device.bounds = {0, 0, figures.width, figures.height};
    test::CallerRun run(p);
    run.units().mainScreen.screenMetrics();
    const CallerState& g = run.g();
    EXPECT_EQ(g.rectScreen, (Rect{0, 0, figures.width, figures.height}));
    EXPECT_EQ(g.dblScreenWidth, figures.width);
    EXPECT_EQ(g.dblScreenHeight, figures.height);
    EXPECT_EQ(g.dblFontSize, figures.fontSize);
    EXPECT_EQ(g.dblNumberHeight, figures.numberHeight);
    EXPECT_EQ(g.dblButtonRowY, figures.buttonRowY);
    EXPECT_EQ(g.dblButtonSize, 75.0);
}

// In these figures the number height is width−16 on a tall screen and width−50 on a short one. The
// button row is height−200 when tall and width−1 when short, and the font is 15 at width 320 and
// 20 when wider. For example, 375×481 gives 359 and 281, while 375×480 gives 325 and 374.
INSTANTIATE_TEST_SUITE_P(Screens, ScreenMetrics,
                         ::testing::Values(ScreenFigures{320, 480, 15, 270, 319},  // short: all from the width
                                           ScreenFigures{320, 568, 15, 304, 368}, ScreenFigures{375, 667, 20, 359, 467},
                                           ScreenFigures{321, 568, 20, 305, 368},    // just wider than 320
                                           ScreenFigures{375, 481, 20, 359, 281},    // just taller than 480
                                           ScreenFigures{375, 480, 20, 325, 374}));  // exactly 480 is short

// p is declared before run, so the platform exists when run{p} is built.
class MainScreenLayout : public ::testing::Test {
protected:
    // The bounds must be set and the metrics computed before buildMainScreen, because the frames
    // are built from those metrics.
    void build(double width, double height) {
        p.device.bounds = {0, 0, width, height};
        run.units().mainScreen.screenMetrics();
        run.units().mainScreen.buildMainScreen();
    }
    View& root() { return run.vc().rootView(); }
    Label* label(int tag) { return asLabel(root().viewWithTag(tag)); }
    Button* button(int tag) { return asButton(root().viewWithTag(tag)); }

    FakePlatform p;
    test::CallerRun run{p};
};

TEST_F(MainScreenLayout, ViewsAreCreatedInTheOrderOfTheTagTable) {
    build(375, 667);
    std::vector<int> tags;
    for (const auto& view : root().subviews()) tags.push_back(view->tag);
    // Subviews follow creation order, which is not numeric: label 4 comes before 2, the button
    // tags are mixed, and label 6 comes last.
    EXPECT_EQ(tags, (std::vector<int>{1, 4, 2, 3, 5, 101, 102, 109, 108, 103, 107, 104, 105, 106, 111, 110, 6}));
    for (int tag : {1, 4, 2, 3, 5, 6}) EXPECT_NE(label(tag), nullptr) << tag;
    for (int tag : {101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111}) EXPECT_NE(button(tag), nullptr) << tag;
}

// At 375×667, label 2's height is the number height of 359 and button 109 stands on the button row
// at 467.
TEST_F(MainScreenLayout, FramesFontsAndImagesOnA375By667Screen) {
    run.g().strVersion = "v1.0 (1)";
    build(375, 667);
    // W 375, S 75, F 20, number height 359, button row 467.
    struct LabelRow {
        int tag;
        Rect frame;
        double fontSize;
        std::string text;
    };
    const std::vector<LabelRow> labels = {
        {1, {0, 15, 375, 65}, 25, "--"},   {4, {0, 80, 375, 65}, 25, "--"},        {2, {0, 70, 375, 359}, 220, "--"},
        {3, {292, 344, 75, 75}, 20, "--"}, {5, {2, 344, 115, 75}, 10, "v1.0 (1)"}, {6, {325, 572, 37, 50}, 12, "16"},
    };
    for (const auto& row : labels) {
        Label* l = label(row.tag);
        ASSERT_NE(l, nullptr) << row.tag;
        EXPECT_EQ(l->frame, row.frame) << row.tag;
        EXPECT_EQ(l->fontSize, row.fontSize) << row.tag;
        EXPECT_EQ(l->text, row.text) << row.tag;
    }
    struct ButtonRow {
        int tag;
        Rect frame;
        std::string image;
    };
    const std::vector<ButtonRow> buttons = {
        {101, {8, 492, 75, 75}, "Reset_Red"},     {102, {70.5, 422, 75, 75}, "BankoStart1"},
        {109, {150, 467, 75, 75}, "WM"},          {108, {220.5, 422, 75, 75}, "Message0"},
        {103, {292, 492, 75, 75}, "Speak"},       {107, {8, 572, 50, 50}, "question-mark"},
        {104, {87.5, 557, 75, 75}, "Print"},      {105, {212.5, 557, 75, 75}, "Green_Check"},
        {106, {325, 572, 50, 50}, "watch"},       {111, {170, 612, 35, 35}, "wi-fi-off"},
        {110, {167.5, 570, 40, 40}, "CardCheck"},
    };
    for (const auto& row : buttons) {
        Button* b = button(row.tag);
        ASSERT_NE(b, nullptr) << row.tag;
        EXPECT_EQ(b->frame, row.frame) << row.tag;
        EXPECT_EQ(b->imageName, row.image) << row.tag;
        EXPECT_EQ(b->alpha, 1.0) << row.tag;
    }
    // buildMainScreen leaves the root view without a background colour.
    EXPECT_FALSE(root().backgroundColor.has_value()) << "the load step colours the root view";
}

// The card check button, added to the original screen, covers no other button on any screen the
// caller is made for, and an open check board (or card check) leaves its middle free for a click or K.
TEST_F(MainScreenLayout, TheCardCheckButtonStandsClearOfTheOthersAndOfAnOpenBoard) {
    // Checks three screen sizes, each on its own platform, and builds the screen through
    // viewDidLoad.
    for (const auto& [width, height] : {std::pair{320.0, 480.0}, {375.0, 667.0}, {768.0, 1024.0}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        FakePlatform fresh;
        fresh.device.bounds = Rect{0, 0, width, height};
        test::CallerRun screen(fresh);
        screen.vc().viewDidLoad();
        View& r = screen.vc().rootView();
        const Rect card = asButton(r.viewWithTag(tag::cardCheck))->frame;
        EXPECT_GE(card.width, 27.0);
        for (const auto& view : r.subviews()) {
            if (view->kind() != ViewKind::Button || view->tag == tag::cardCheck) continue;
            const Rect& o = view->frame;
            // Two frames are apart when one lies fully to the left of, right of, above or below
            // the other; frames that share an edge still count as apart.
            const bool apart = card.x + card.width <= o.x || o.x + o.width <= card.x || card.y + card.height <= o.y ||
                               o.y + o.height <= card.y;
            EXPECT_TRUE(apart) << "overlaps " << view->tag;
        }
        // Opens the check board through the button action, then raises its alpha to 1 as after the
        // fade, so the hit test at the middle of the card check button is made with the board
        // fully shown.
        screen.vc().fcButtonAction(*asButton(r.viewWithTag(tag::checkBoard)));
        screen.g().viewCheck->alpha = 1.0;  // faded in
        EXPECT_EQ(r.hitTest(card.x + card.width / 2, card.y + card.height / 2), r.viewWithTag(tag::cardCheck));
    }
}

// At 320×480 the server indicator spans y 464 to 499, running past the bottom edge at 480.
TEST_F(MainScreenLayout, ShortScreenPutsTheServerIndicatorPartlyBelowTheEdge) {
    build(320, 480);
    Button* indicator = button(111);
    ASSERT_NE(indicator, nullptr);
    EXPECT_EQ(indicator->frame, (Rect{142.5, 464, 35, 35}));
    EXPECT_GT(indicator->frame.y + indicator->frame.height, 480);
    EXPECT_EQ(label(1)->fontSize, 20);
    EXPECT_EQ(label(2)->frame, (Rect{0, 70, 320, 270}));
}

TEST_F(MainScreenLayout, On320By568TheRowsFollowTheHeight) {
    build(320, 568);
    // 102's x is one sixth of the width plus 8, about 61.33 on a 320-wide screen.
    EXPECT_EQ(button(102)->frame, (Rect{320.0 / 6 + 8, 323, 75, 75}));
    EXPECT_EQ(button(109)->frame, (Rect{122.5, 368, 75, 75}));
    EXPECT_EQ(label(3)->frame, (Rect{237, 289, 75, 75}));
    EXPECT_EQ(label(3)->fontSize, 15);
}

// Label 6 lies over the top of button 106 but does not take the touch; the hit test passes through
// it to the button.
TEST_F(MainScreenLayout, TouchOnLabel6ReachesTheIntervalButtonBelowIt) {
    build(375, 667);
    Label* interval = label(6);
    ASSERT_NE(interval, nullptr);
    const Rect& f = interval->frame;
    EXPECT_EQ(root().hitTest(f.x + 5, f.y + 5), button(106));
    // A point on neither button nor label reaches the plain root view, which takes it.
    EXPECT_EQ(root().hitTest(5, 5), &root());
    // Outside the screen nothing takes the touch.
    EXPECT_EQ(root().hitTest(5, 700), nullptr);
}

// A button made disabled gets alpha 0.4. A view made for a panel that was never opened, and so has
// a null parent, is still built but attached to nothing.
TEST_F(MainScreenLayout, DisabledButtonIsDimmedAndPanelsThatDoNotExistDropTheView) {
    build(375, 667);
    auto dim = run.units().views.makeButton(700, "x", {0, 0, 10, 10}, false, &root());
    EXPECT_EQ(dim->alpha, 0.4);
    EXPECT_EQ(root().viewWithTag(700), dim.get());

    // The interval and message panels have not been opened.
    auto orphanLabel = run.units().views.makeLabel(701, "t", run.g().viewSeconds.get(), {0, 0, 1, 1}, 12);
    auto orphanButton = run.units().views.makeButton(702, "y", {0, 0, 1, 1}, true, run.g().viewMessage.get());
    EXPECT_EQ(orphanLabel->superview(), nullptr);
    EXPECT_EQ(orphanButton->superview(), nullptr);
    EXPECT_EQ(orphanLabel->text, "t");
    EXPECT_EQ(root().viewWithTag(701), nullptr);
    EXPECT_EQ(root().viewWithTag(702), nullptr);
}

// showSeconds also leaves lblWork pointing at label 6.
TEST_F(MainScreenLayout, ShowSecondsWritesLabel6) {
    build(375, 667);
    EXPECT_EQ(label(6)->text, "16");
    run.units().mainScreen.showSeconds(12);
    EXPECT_EQ(label(6)->text, "12");
    EXPECT_EQ(run.g().lblWork.get(), label(6));
}

// Builds the 375×667 main screen first, since the board is built on top of it.
class CheckBoardLayout : public MainScreenLayout {
protected:
    void SetUp() override {
        build(375, 667);
        run.units().checkBoard.buildCheckBoard();
    }
};

// The board has one title and 90 number cells, which makes 91 subviews. It starts at y 70, like
// label 2, and is two points narrower than the screen.
TEST_F(CheckBoardLayout, PanelFrameColourAndTitle) {
    auto& board = run.g().viewCheck;
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->superview(), &root());
    EXPECT_EQ(board->frame, (Rect{1, 70, 373, 514}));
    EXPECT_EQ(board->alpha, 0.0);
    EXPECT_EQ(board->backgroundColor, Color::rgb255(150, 200, 150));
    Label* title = label(400);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->superview(), board.get());
    EXPECT_EQ(title->text, "Check");
    EXPECT_EQ(title->frame, (Rect{1, 1, 373, 25}));
    EXPECT_EQ(title->fontSize, 25);
    EXPECT_EQ(run.g().intCheckCounter, 90);
    EXPECT_EQ(board->subviews().size(), 91u);
}

// The cell width is 373/10 and the row height is (514−25)/11. Number n sits in column (n−1)/10+1
// and row (n−1)%10+1, shifted left and up by half a cell; for example, 45 falls in column 5, row
// 5, and 1 falls at x 18.65.
TEST_F(CheckBoardLayout, NumbersRunDownTheColumns) {
    const double cw = 37.3;
    const double rh = 489.0 / 11;
    struct Cell {
        int number, column, row;
    };
    for (const Cell c :
         {Cell{1, 1, 1}, Cell{10, 1, 10}, Cell{11, 2, 1}, Cell{45, 5, 5}, Cell{81, 9, 1}, Cell{90, 9, 10}}) {
        Label* cell = label(400 + c.number);
        ASSERT_NE(cell, nullptr) << c.number;
        EXPECT_EQ(cell->superview(), run.g().viewCheck.get());
        EXPECT_EQ(cell->text, std::to_string(c.number));
        EXPECT_EQ(cell->fontSize, 20);
        EXPECT_FALSE(cell->backgroundColor.has_value());
        EXPECT_NEAR(cell->frame.x, cw * c.column - cw / 2, 1e-9) << c.number;
        EXPECT_NEAR(cell->frame.y, rh * c.row - rh / 2 + 25, 1e-9) << c.number;
        EXPECT_NEAR(cell->frame.width, cw, 1e-9);
        EXPECT_NEAR(cell->frame.height, rh, 1e-9);
    }
    EXPECT_NEAR(label(401)->frame.x, 18.65, 1e-9);
    EXPECT_NEAR(label(401)->frame.y, 25 + 489.0 / 22, 1e-9);
    EXPECT_NEAR(label(490)->frame.x, 317.05, 1e-9);
    EXPECT_NEAR(label(490)->frame.y, 25 + 19 * 489.0 / 22, 1e-9);
}

// lblWork ends on cell 90 even though 52 is the highest number called.
TEST_F(CheckBoardLayout, MarksOnlyTheCalledNumbers) {
    run.g().arrUsedNumbers = {7, 52};
    run.units().checkBoard.markCalledNumbers();
    for (int n = 1; n <= 90; ++n) {
        const bool called = n == 7 || n == 52;
        const auto& colour = label(400 + n)->backgroundColor;
        EXPECT_EQ(colour.has_value(), called) << n;
        if (called) {
            EXPECT_EQ(*colour, Color::rgb255(100, 255, 100)) << n;
        }
    }
    EXPECT_EQ(run.g().lblWork.get(), label(490)) << "the scratch label keeps the last view found";
}

// A cell is matched by its text, so number 3 stays uncoloured once its label text is cleared.
TEST_F(CheckBoardLayout, LabelsWithoutTextOrMatchingNumberStayPlain) {
    label(403)->text.clear();
    run.g().arrUsedNumbers = {3, 90};
    run.units().checkBoard.markCalledNumbers();
    EXPECT_FALSE(label(403)->backgroundColor.has_value());
    EXPECT_TRUE(label(490)->backgroundColor.has_value());
}

// With nothing called, lblWork keeps its earlier value and no cell is coloured.
TEST_F(CheckBoardLayout, NoCalledNumbersFindsNoView) {
    const auto before = run.g().lblWork;
    run.units().checkBoard.markCalledNumbers();
    EXPECT_EQ(run.g().lblWork, before);
    for (int n = 1; n <= 90; ++n) EXPECT_FALSE(label(400 + n)->backgroundColor.has_value());
}

// Rebuilding replaces viewCheck with a new board whose cells carry no colours, and resets
// intCheckCounter to 90.
TEST_F(CheckBoardLayout, ReopeningMakesAFreshBoardWithoutColours) {
    run.g().arrUsedNumbers = {7};
    run.units().checkBoard.markCalledNumbers();
    auto first = run.g().viewCheck;
    first->removeFromSuperview();
    run.units().checkBoard.buildCheckBoard();
    EXPECT_NE(run.g().viewCheck, first);
    EXPECT_FALSE(label(407)->backgroundColor.has_value());
    EXPECT_EQ(run.g().intCheckCounter, 90);
}

}  // namespace
}  // namespace banko
