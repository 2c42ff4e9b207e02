// The window on a hand-built view tree: what it draws, which presses become button actions,
// the line edit that follows a text field, and the first-shown hook.
#include <QCoreApplication>
#include <QGraphicsOpacityEffect>
#include <QLineEdit>
#include <QTest>

#include <gmock/gmock.h>

#include <memory>
#include <optional>
#include <ostream>
#include <type_traits>
#include <vector>

#include "caller/qt/ArtworkImages.h"
#include "caller/qt/QtAnimator.h"
#include "caller/qt/ScreenWidget.h"

namespace banko {
namespace {

const Color grey = Color::rgb255(150, 150, 150);

struct ScreenTest : ::testing::Test {
    // The fake clock starts at 0 and only the fade test moves it, so every other test draws each
    // view at its model alpha.
    int64_t nowMs = 0;
    QtAnimator animator{[this] { return nowMs; }};
    ArtworkImages images;
    std::shared_ptr<View> root = std::make_shared<View>(ViewKind::Plain, Rect{0, 0, 200, 300});
    // Declared after `root`, so the widget is destroyed first and the raw root pointer handed to
    // setRoot never outlives the tree.
    std::unique_ptr<ScreenWidget> widget;
    // Tags of the buttons the widget reports, in order; PressTest compares the whole vector, so a
    // second report of one press would fail as surely as a missing one.
    std::vector<int> actions;

    void SetUp() override {
        root->backgroundColor = grey;
        // The widget is as large as the root's 200x300 frame, which is what lets every expectation
        // read pixels at view coordinates.
        widget = std::make_unique<ScreenWidget>(animator, images, QSize(200, 300));
        widget->setRoot(root.get());
        widget->setButtonAction([this](Button& button) { actions.push_back(button.tag); });
    }

    // Builds a view of type T, tags it and appends it to `parent`; a plain View needs its kind
    // named, while the other types are built from the frame alone.
    template <typename T>
    std::shared_ptr<T> add(View& parent, Rect frame, int tag = 0) {
        std::shared_ptr<T> view;
        if constexpr (std::is_same_v<T, View>) {
            view = std::make_shared<View>(ViewKind::Plain, frame);
        } else {
            view = std::make_shared<T>(frame);
        }
        view->tag = tag;
        // Appending keeps creation order, which is also drawing order, so a later sibling lies on
        // top of an earlier one.
        parent.addSubview(view);
        return view;
    }

    // The tests change views directly between shots, so the widget is told the tree changed before
    // it renders itself into an image.
    QImage shot() {
        widget->treeChanged();
        return widget->grab().toImage();
    }

    // Bounds are inclusive because QRect's right() and bottom() are left+width-1 and top+height-1,
    // so QRect(50, 110, 100, 80) counts x 50..149 and y 110..189.
    static int countPixels(const QImage& image, QRect area, const std::function<bool(QColor)>& wanted) {
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) n += wanted(image.pixelColor(x, y)) ? 1 : 0;
        }
        return n;
    }
};

// Allows 2 per channel for the rounding of blended colours.
void expectColour(const QImage& image, int x, int y, int r, int g, int b) {
    const QColor c = image.pixelColor(x, y);
    EXPECT_NEAR(c.red(), r, 2) << "at " << x << "," << y;
    EXPECT_NEAR(c.green(), g, 2) << "at " << x << "," << y;
    EXPECT_NEAR(c.blue(), b, 2) << "at " << x << "," << y;
}

TEST_F(ScreenTest, DrawsColoursWithNestedAlphasInCreationOrderAndPanelsClip) {
    // A half-transparent parent with a half-transparent red child: a quarter of red over grey.
    auto faded = add<View>(*root, {0, 0, 100, 100});
    // Alphas multiply down the tree: 0.5 here times the child's 0.5 gives red at 0.25, and this
    // view has no colour of its own.
    faded->alpha = 0.5;
    auto red = add<View>(*faded, {10, 10, 50, 50});
    red->alpha = 0.5;
    red->backgroundColor = Color::rgb255(255, 0, 0);
    // Two overlapping views: the later one lies on top.
    auto first = add<View>(*root, {110, 0, 60, 60});
    first->backgroundColor = Color::rgb255(0, 0, 255);
    // Blue covers x 110..169 and green x 140..199; pixel 150 lies in both and must come out green.
    auto second = add<View>(*root, {140, 0, 60, 60});
    second->backgroundColor = Color::rgb255(0, 255, 0);
    // A panel cuts off a child that reaches past its edge; a plain view lets it spill over.
    auto panel = add<ScrollView>(*root, {0, 120, 100, 40});
    // Panel coordinates: the yellow child runs from x 50 to 149, past the panel's right edge at
    // 99, so pixel 120 must stay grey.
    add<View>(*panel, {50, 0, 100, 40})->backgroundColor = Color::rgb255(255, 255, 0);
    auto plain = add<View>(*root, {0, 200, 100, 40});
    // The same child under a plain view at y 200, so pixel (120, 220) must be yellow.
    add<View>(*plain, {50, 0, 100, 40})->backgroundColor = Color::rgb255(255, 255, 0);
    // A view at (almost) no alpha is not drawn.
    auto hidden = add<View>(*root, {0, 260, 50, 30});
    hidden->backgroundColor = Color::rgb255(0, 0, 0);
    hidden->alpha = 0.005;

    const QImage image = shot();
    expectColour(image, 5, 5, 150, 150, 150);    // the root's mid grey
    // 0.75 x 150 + 0.25 x 255 = 176.25 for red and 0.75 x 150 = 112.5 for green and blue, both
    // within the tolerance.
    expectColour(image, 30, 30, 176, 112, 112);  // 0.75 grey + 0.25 red
    expectColour(image, 120, 30, 0, 0, 255);
    expectColour(image, 150, 30, 0, 255, 0);
    expectColour(image, 75, 140, 255, 255, 0);
    expectColour(image, 120, 140, 150, 150, 150);  // clipped by the panel
    expectColour(image, 120, 220, 255, 255, 0);    // spilled past a plain view
    expectColour(image, 25, 275, 150, 150, 150);
}

TEST_F(ScreenTest, LabelsAreCentredOnOneLineAndCutWithAnEllipsis) {
    auto label = add<Label>(*root, {0, 100, 200, 100});
    label->text = "88";
    label->fontSize = 60;
    auto dark = [](QColor c) { return c.lightness() < 60; };

    const QImage image = shot();
    // The middle box is x 50..149 and y 110..189; more than 200 dark pixels there means the digits
    // were drawn.
    const int inMiddle = countPixels(image, QRect(50, 110, 100, 80), dark);
    EXPECT_GT(inMiddle, 200);
    // The same count over the whole label proves no dark pixel lies outside the middle box.
    EXPECT_EQ(countPixels(image, QRect(0, 100, 200, 100), dark), inMiddle);  // nothing off-centre

    // A text far too wide stays on its one line inside the label's width.
    label->text = std::string(200, 'W');
    label->fontSize = 20;
    const QImage cut = shot();
    EXPECT_EQ(countPixels(cut, QRect(0, 0, 200, 100), dark), 0);
    EXPECT_EQ(countPixels(cut, QRect(0, 200, 200, 100), dark), 0);
    EXPECT_GT(countPixels(cut, QRect(0, 100, 200, 100), dark), 100);
}

// A label of two lines, as the info line that shows a shout with its verdict: a text too wide
// for one line is drawn whole on two, at its size; one too long for two at its size is drawn
// smaller; and one too long even then stays inside the label.
TEST_F(ScreenTest, ALabelOfTwoLinesWrapsThenShrinksThenCuts) {
    // The label covers rows 100..159, so its halves are 100..129 and 130..159.
    auto label = add<Label>(*root, {0, 100, 200, 60});
    label->numberOfLines = 2;
    label->fontSize = 20;
    auto dark = [](QColor c) { return c.lightness() < 60; };
    const auto inkIn = [&](const QImage& image, int top, int bottom) {
        return countPixels(image, QRect(0, top, 200, bottom - top), dark);
    };

    label->text = "Anna · 0012-3 · 1 række";
    const QImage fits = shot();
    EXPECT_GT(inkIn(fits, 112, 128), 30) << "the first line, in the upper half";
    EXPECT_GT(inkIn(fits, 132, 148), 30) << "the second line, in the lower half";
    EXPECT_EQ(inkIn(fits, 0, 100) + inkIn(fits, 160, 300), 0);
    // Rows 127..131 lie between the two 20-point lines; ink there would mean the text was shrunk
    // or set as one block.
    EXPECT_EQ(inkIn(fits, 127, 132), 0) << "a gap between the lines: drawn at 20 points, not shrunk to one";

    label->text = "!!BANKO!! til Anna-Margrethe · 0012-3 · forkert kode, tjek pladen";
    const QImage smaller = shot();
    EXPECT_GT(inkIn(smaller, 100, 130), 30);
    EXPECT_GT(inkIn(smaller, 130, 160), 30);
    EXPECT_EQ(inkIn(smaller, 0, 100) + inkIn(smaller, 160, 300), 0);
    // After shrinking, the rows within 13 of the label's top and bottom edges must hold less than
    // a tenth of the ink the first text had in the whole label.
    EXPECT_LT(inkIn(smaller, 100, 113) + inkIn(smaller, 147, 160), inkIn(fits, 100, 160) / 10)
        << "two smaller lines keep to the middle";

    // Three words of 40 W's each fit two lines at no size the label uses, so only the bounds are
    // checked: ink inside, none outside.
    label->text = std::string(40, 'W') + " " + std::string(40, 'W') + " " + std::string(40, 'W');
    const QImage cut = shot();
    EXPECT_GT(inkIn(cut, 100, 160), 100);
    EXPECT_EQ(inkIn(cut, 0, 100) + inkIn(cut, 160, 300), 0);
}

TEST_F(ScreenTest, ImagesComeFromTheArtworkAndAMissingOneDrawsAPlaceholder) {
    auto known = add<Button>(*root, {10, 10, 75, 75}, 102);
    known->imageName = "BankoStart1";
    auto missing = add<Button>(*root, {110, 10, 75, 75}, 103);
    missing->imageName = "no-such-image";
    auto magenta = [](QColor c) { return c.red() > 150 && c.green() < 60 && c.blue() > 120; };
    // Exact match with the root grey, so any drawn pixel, however faint, counts.
    auto notGrey = [](QColor c) { return c != QColor(150, 150, 150); };

    // Without the artwork built in, the checks below would compare two placeholders.
    ASSERT_TRUE(images.has("BankoStart1")) << "the artwork resource is not built in";
    const QImage image = shot();
    EXPECT_GT(countPixels(image, QRect(10, 10, 75, 75), notGrey), 500);
    EXPECT_EQ(countPixels(image, QRect(10, 10, 75, 75), magenta), 0);
    // The missing image leaves a placeholder that must show as magenta, which the known image must
    // not.
    EXPECT_GT(countPixels(image, QRect(110, 10, 75, 75), magenta), 100);
}

TEST_F(ScreenTest, APressedButtonLooksDarkerUntilReleased) {
    auto button = add<Button>(*root, {50, 50, 75, 75}, 102);
    button->imageName = "BankoStart1";
    const QRect area(50, 50, 75, 75);
    auto sumLightness = [&](const QImage& image) {
        long sum = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) sum += image.pixelColor(x, y).lightness();
        return sum;
    };
    widget->show();
    const QImage before = shot();

    // (87, 87) is the centre of the button's 50..124 square.
    QTest::mousePress(widget.get(), Qt::LeftButton, {}, QPoint(87, 87));
    const QImage pressed = shot();
    // Pressed, the square's total lightness must drop by more than a tenth.
    EXPECT_LT(sumLightness(pressed), sumLightness(before) * 9 / 10);
    EXPECT_TRUE(actions.empty());  // nothing happens on touch-down

    QTest::mouseRelease(widget.get(), Qt::LeftButton, {}, QPoint(87, 87));
    // On release the drawing is exactly as before the press, and the action is reported once.
    EXPECT_EQ(shot(), before);
    EXPECT_EQ(actions, std::vector<int>{102});
}

struct PressCase {
    const char* name;
    QPoint press;
    // An optional move between press and release, to drag across other views.
    std::optional<QPoint> moveTo;
    QPoint release;
    std::vector<int> expected;
};

void PrintTo(const PressCase& c, std::ostream* os) { *os << c.name; }

class PressTest : public ScreenTest, public ::testing::WithParamInterface<PressCase> {};

TEST_P(PressTest, OnlyATouchUpInsideThePressedButtonActs) {
    add<Button>(*root, {10, 10, 50, 50}, 1)->imageName = "Speak";
    add<Button>(*root, {100, 10, 50, 50}, 2)->imageName = "Print";
    // Covers x 30..59 of button 1, so a press on the label must still reach the button beneath.
    add<Label>(*root, {30, 10, 30, 50}, 6)->text = "16";  // lies on button 1, as label 6 on 106
    add<Button>(*root, {10, 110, 50, 50}, 3)->imageName = "watch";
    // Added after button 3, so it lies on top and covers rows 100..179, where button 3 is.
    add<ScrollView>(*root, {0, 100, 200, 80});  // a panel over button 3
    // Fully transparent, so a click at (120, 220) must not reach it.
    add<Button>(*root, {100, 200, 50, 50}, 4)->alpha = 0.0;
    widget->show();

    const PressCase& c = GetParam();
    QTest::mousePress(widget.get(), Qt::LeftButton, {}, c.press);
    if (c.moveTo) QTest::mouseMove(widget.get(), *c.moveTo);
    QTest::mouseRelease(widget.get(), Qt::LeftButton, {}, c.release);
    EXPECT_EQ(actions, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    ScreenWidget, PressTest,
    ::testing::Values(PressCase{"ClickInside", {20, 30}, std::nullopt, {20, 30}, {1}},
                      PressCase{"ClickOnALabelLyingOnTheButton", {45, 30}, std::nullopt, {45, 30}, {1}},
                      PressCase{"ReleaseElsewhereOnTheSameButton", {15, 15}, QPoint(55, 55), {55, 55}, {1}},
                      PressCase{"PressOneReleaseOnAnother", {20, 30}, QPoint(120, 30), {120, 30}, {}},
                      PressCase{"DragOutAndReleaseOutside", {20, 30}, QPoint(80, 80), {80, 80}, {}},
                      PressCase{"PressOutsideReleaseOnAButton", {80, 80}, QPoint(20, 30), {20, 30}, {}},
                      PressCase{"ButtonUnderAPanel", {30, 130}, std::nullopt, {30, 130}, {}},
                      PressCase{"TransparentButton", {120, 220}, std::nullopt, {120, 220}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

struct FieldTest : ScreenTest {
    std::shared_ptr<ScrollView> panel;
    std::shared_ptr<TextField> field;

    void SetUp() override {
        ScreenTest::SetUp();
        panel = add<ScrollView>(*root, {0, 90, 200, 150});
        panel->backgroundColor = Color::rgb255(200, 200, 200);
        // Panel coordinates: the field's y of 30 plus the panel's 90 gives 120 on the screen,
        // hence the line edit at (1, 120, 198, 30).
        field = add<TextField>(*panel, {1, 30, 198, 30});
        field->placeholder = "Skriv her";
        field->fontSize = 15;
        // These three settings are read back below: roundedRect as a border-radius in the style
        // sheet, autocorrectionOff as ImhNoPredictiveText, clearWhileEditing as the line edit's
        // clear button.
        field->borderStyle = TextField::roundedRect;
        field->autocorrectionType = TextField::autocorrectionOff;
        field->clearButtonMode = TextField::clearWhileEditing;
        widget->show();
        // From here on, editorFor finds the line edit that follows the field.
        widget->treeChanged();
    }

    // Delivers pending deferred deletes, so widgets scheduled with deleteLater are gone before
    // findChildren counts them.
    void dropDeletedWidgets() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};

TEST_F(FieldTest, ALineEditStandsWhereTheFieldIsWithItsLook) {
    QLineEdit* edit = widget->editorFor(*field);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->parentWidget(), widget.get());
    EXPECT_EQ(edit->geometry(), QRect(1, 120, 198, 30));
    EXPECT_EQ(edit->placeholderText(), QStringLiteral("Skriv her"));
    EXPECT_TRUE(edit->isClearButtonEnabled());
    EXPECT_TRUE(edit->inputMethodHints().testFlag(Qt::ImhNoPredictiveText));
    EXPECT_THAT(edit->styleSheet().toStdString(), ::testing::HasSubstr("border-radius"));
    EXPECT_EQ(edit->font().pixelSize(), 15);
    EXPECT_TRUE(edit->isVisible());
}

TEST_F(FieldTest, TheTextIsKeptInStepBothWays) {
    QLineEdit* edit = widget->editorFor(*field);
    ASSERT_NE(edit, nullptr);
    // Non-ASCII letters must reach the field as the same text.
    QTest::keyClicks(edit, QStringLiteral("Hej æøå"));
    EXPECT_EQ(field->text, "Hej æøå");

    field->text = "Vi holder en pause og start igen kl ";
    // A change to the model reaches the line edit only through treeChanged.
    widget->treeChanged();
    EXPECT_EQ(edit->text(), QStringLiteral("Vi holder en pause og start igen kl "));
    edit->setFocus();
    // Puts the cursor at the end without selecting, so the typed time is appended rather than
    // replacing the text.
    edit->end(false);
    QTest::keyClicks(edit, QStringLiteral("20.30"));
    EXPECT_EQ(field->text, "Vi holder en pause og start igen kl 20.30");

    // Clearing the line edit must clear the field too.
    edit->clear();  // what the clear button does
    EXPECT_EQ(field->text, "");
}

TEST_F(FieldTest, TheLineEditGoesWithItsFieldAndHidesUnderAPanel) {
    ASSERT_NE(widget->editorFor(*field), nullptr);
    // The cover spans rows 100..199 and the field rows 120..149, so the line edit must hide.
    auto cover = add<ScrollView>(*root, {0, 100, 200, 100});
    widget->treeChanged();
    EXPECT_FALSE(widget->editorFor(*field)->isVisible());
    cover->removeFromSuperview();
    widget->treeChanged();
    EXPECT_TRUE(widget->editorFor(*field)->isVisible());

    // Taking the panel away takes the field with it; the line edit is scheduled for deletion, then
    // dropped below.
    panel->removeFromSuperview();
    widget->treeChanged();
    dropDeletedWidgets();
    EXPECT_EQ(widget->editorFor(*field), nullptr);
    EXPECT_TRUE(widget->findChildren<QLineEdit*>().isEmpty());
}

TEST_F(FieldTest, TheLineEditFadesInWithItsPanel) {
    // At alpha 0 the line edit is hidden, since the panel is not drawn.
    panel->alpha = 0.0;
    widget->treeChanged();
    EXPECT_FALSE(widget->editorFor(*field)->isVisible());

    // The model alpha is 1 at once, but the drawn alpha follows the fake clock over 1000 ms.
    animator.animateAlpha(*panel, 1.0, 1.0);
    // Halfway through the fade the drawn alpha is 0.5, and the line edit's opacity effect copies
    // it.
    nowMs += 500;
    widget->treeChanged();
    QLineEdit* edit = widget->editorFor(*field);
    EXPECT_TRUE(edit->isVisible());
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(edit->graphicsEffect());
    ASSERT_NE(effect, nullptr);
    EXPECT_NEAR(effect->opacity(), 0.5, 0.01);
    // The panel itself is drawn at the same alpha: half its colour over the grey.
    expectColour(shot(), 100, 220, 175, 175, 175);

    nowMs += 500;
    widget->treeChanged();
    // At the end of the fade the opacity effect is removed, not left at 1.
    EXPECT_EQ(edit->graphicsEffect(), nullptr);
    expectColour(shot(), 100, 220, 200, 200, 200);
}

// Minimising, restoring, hiding and showing again must not report a first show a second time.
TEST_F(ScreenTest, TheFirstShowIsReportedOnceEvenAfterMinimiseAndRestore) {
    int shown = 0;
    widget->setFirstShown([&] { ++shown; });
    widget->show();
    EXPECT_EQ(shown, 1);
    widget->showMinimized();
    widget->showNormal();
    widget->hide();
    widget->show();
    EXPECT_EQ(shown, 1);
}

}  // namespace
}  // namespace banko
