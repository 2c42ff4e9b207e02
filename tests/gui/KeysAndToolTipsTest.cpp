// The keyboard and the tooltips: each key presses its button as a click does, Esc closes the
// open panel, what is typed into the message field stays there, and every image button is
// named in the device's language with its key.
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QToolTip>

#include <gmock/gmock.h>

#include <ostream>

#include "GuiTestSupport.h"

namespace banko {
namespace {

using test::CallerOnFakes;
using test::MainButton;
using test::mainButtons;

struct KeysTest : ::testing::Test {
    void SetUp() override {
        caller.app.start();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&caller.window()));
    }
    // A key as the keyboard sends it: to the window, which hands it to whatever has the focus.
    void type(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(caller.window().windowHandle(), static_cast<Qt::Key>(key), modifiers);
        caller.p.mainQueue.drain();  // the fade-in of a panel that opened
    }
    // Text as typed, a character at a time: "N" is the key N with the text "N".
    void typeText(const char* text) {
        for (const char* c = text; *c; ++c) QTest::keyClick(caller.window().windowHandle(), *c);
    }
    bool open(const std::shared_ptr<ScrollView>& panel) { return test::onScreen(panel); }
    QPoint centre(int tag) { return test::screenFrame(*caller.vc().rootView().viewWithTag(tag)).center().toPoint(); }

    CallerOnFakes caller;
};

TEST_F(KeysTest, EachKeyPressesItsButtonAndItsTooltipNamesIt) {
    for (const MainButton& b : mainButtons()) {
        SCOPED_TRACE(b.name);
        const QString tip = caller.window().toolTipAt(centre(b.tag));
        if (!b.qtKey) {
            EXPECT_FALSE(tip.isEmpty());
            EXPECT_FALSE(tip.contains('(')) << tip.toStdString();
            continue;
        }
        EXPECT_TRUE(tip.endsWith(QStringLiteral(" (%1)").arg(QLatin1String(b.keyName)))) << tip.toStdString();
        ASSERT_FALSE(b.acted(caller));
        type(b.qtKey);
        EXPECT_TRUE(b.acted(caller));
        b.putBack(caller);
        ASSERT_FALSE(b.acted(caller));
    }
}

TEST_F(KeysTest, SpaceStartsAndPausesEscClosesTheMessagePanelAndTypingStaysInTheField) {
    type(Qt::Key_Space);
    EXPECT_TRUE(caller.g().boolRunning);
    type(Qt::Key_Space);
    EXPECT_FALSE(caller.g().boolRunning);

    type(Qt::Key_M);
    ASSERT_TRUE(open(caller.g().viewMessage));
    ASSERT_TRUE(caller.g().txtMessage);
    QLineEdit* edit = caller.window().editorFor(*caller.g().txtMessage);
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return edit->isVisible(); }));
    EXPECT_EQ(QApplication::focusWidget(), edit) << "the field takes the keyboard when it shows";

    const auto called = caller.g().arrUsedNumbers;
    typeText("N s");
    EXPECT_EQ(edit->text(), QStringLiteral("N s"));
    EXPECT_EQ(caller.g().txtMessage->text, "N s");
    EXPECT_EQ(caller.confirmation(), nullptr) << "N in the field asks for no new game";
    EXPECT_FALSE(caller.g().boolRunning) << "Space in the field starts nothing";
    EXPECT_TRUE(caller.g().boolSpeak);
    EXPECT_EQ(caller.g().arrUsedNumbers, called);

    type(Qt::Key_Escape);
    EXPECT_FALSE(open(caller.g().viewMessage));
    EXPECT_FALSE(caller.g().boolPanelOpen);
    EXPECT_EQ(caller.g().strPlayerMessage, "") << "Esc presses the panel's drop button";
    type(Qt::Key_Space);
    EXPECT_TRUE(caller.g().boolRunning) << "with the panel gone, keys press buttons again";
}

TEST_F(KeysTest, EscClosesTheTopmostPanelAndChangesNothingElse) {
    // The check board over the message panel: the board goes first.
    type(Qt::Key_M);
    type(Qt::Key_C);
    ASSERT_TRUE(open(caller.g().viewMessage));
    ASSERT_TRUE(open(caller.g().viewCheck));
    type(Qt::Key_Escape);
    EXPECT_FALSE(open(caller.g().viewCheck));
    EXPECT_TRUE(open(caller.g().viewMessage));
    type(Qt::Key_Escape);
    EXPECT_FALSE(open(caller.g().viewMessage));

    // The interval panel closes on the choice in force, so the interval stays.
    type(Qt::Key_I);
    QTest::mouseClick(&caller.window(), Qt::LeftButton, {}, centre(tag::seconds10));
    ASSERT_EQ(caller.g().intSecondsBetween, 10);
    type(Qt::Key_I);
    ASSERT_TRUE(open(caller.g().viewSeconds));
    type(Qt::Key_Escape);
    EXPECT_FALSE(open(caller.g().viewSeconds));
    EXPECT_FALSE(caller.g().boolPanelOpen);
    EXPECT_EQ(caller.g().intSecondsBetween, 10);
    EXPECT_EQ(asLabel(caller.vc().rootView().viewWithTag(6))->text, "10");

    type(Qt::Key_Escape);  // no panel: nothing to close, nothing pressed
    EXPECT_FALSE(caller.g().boolCheckShown);
    EXPECT_FALSE(caller.g().boolPanelOpen);
}

TEST_F(KeysTest, AKeyPressesOnlyWhatAClickCouldReachAndOnlyOnce) {
    // The open check board lies over the start button.
    type(Qt::Key_C);
    type(Qt::Key_Space);
    EXPECT_FALSE(caller.g().boolRunning);
    type(Qt::Key_C);

    // A held key repeats; the button is pressed once.
    for (bool repeat : {false, true}) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_S, Qt::NoModifier, QStringLiteral("s"), repeat);
        QApplication::sendEvent(&caller.window(), &press);
    }
    EXPECT_FALSE(caller.g().boolSpeak);

    // Shortcuts of other programs are not the caller's keys.
    type(Qt::Key_P, Qt::ControlModifier);
    type(Qt::Key_G, Qt::AltModifier);
    EXPECT_FALSE(caller.g().boolPrintShown);
    EXPECT_EQ(caller.g().intGameMode, 0);
}

struct ToolTipCase {
    const char* language;
    tag::ButtonTag opened;  // a button to press first, to open its panel; none when empty
    int tag;
    const char* expected;
};

void PrintTo(const ToolTipCase& c, std::ostream* os) { *os << c.language << " " << c.tag; }

class ToolTips : public ::testing::TestWithParam<ToolTipCase> {};

TEST_P(ToolTips, NameTheButtonInTheDevicesLanguage) {
    const ToolTipCase& c = GetParam();
    CallerOnFakes caller(QSize(375, 667), c.language);
    caller.window().resize(1280, 720);  // scaled and letterboxed, as a hall's laptop has it
    caller.app.start();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&caller.window()));
    if (c.opened != tag::ButtonTag{}) caller.press(c.opened);

    const View* view = caller.vc().rootView().viewWithTag(c.tag);
    ASSERT_NE(view, nullptr);
    const QPoint at = caller.window().screenToWindowNow().map(test::screenFrame(*view).center()).toPoint();

    QHelpEvent help(QEvent::ToolTip, at, caller.window().mapToGlobal(at));
    QApplication::sendEvent(&caller.window(), &help);
    EXPECT_EQ(QToolTip::text().toStdString(), c.expected);
    QToolTip::hideText();
}

INSTANTIATE_TEST_SUITE_P(
    CallerGui, ToolTips,
    ::testing::Values(
        ToolTipCase{"da", {}, 102, "Start eller pause (mellemrum)"},
        ToolTipCase{"nb", {}, 102, "Start eller pause (mellomrom)"},
        ToolTipCase{"en", {}, 102, "Start or pause (Space)"}, ToolTipCase{"da", {}, 103, "Tale til eller fra (S)"},
        ToolTipCase{"nb", {}, 109, "Melding til spillerne (M)"}, ToolTipCase{"en", {}, 101, "New game (N)"},
        ToolTipCase{"sv", {}, 105, "Kontroltavle (C)"}, ToolTipCase{"en", {}, 107, "The hall's information page"},
        ToolTipCase{"nb", {}, 111, "Forbindelse til spilltjeneren"},
        ToolTipCase{"da", {}, 6, "Sekunder mellem numrene (I)"},  // label 6 lies on button 106
        ToolTipCase{"da", tag::interval, 608, "16 sekunder"}, ToolTipCase{"en", tag::interval, 605, "10 seconds"},
        ToolTipCase{"da", tag::message, 902, "Slet beskeden og luk (Esc)"},
        ToolTipCase{"nb", tag::message, 901, "Send meldingen"},
        ToolTipCase{"en", tag::message, 913, "Ready-made text 3"},
        ToolTipCase{"da", {}, 4, ""}),  // a label names nothing
    [](const auto& info) { return std::string(info.param.language) + "_" + std::to_string(info.param.tag); });

}  // namespace
}  // namespace banko
