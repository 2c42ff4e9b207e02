// The card check on the desktop caller: K opens it, the serial typed on the keyboard and Enter
// show the card as printed with its called row picked out and the verdict, on the screen as drawn.
#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <gmock/gmock.h>

#include <algorithm>

#include "GuiTestSupport.h"
#include "caller/cardkey/HallKeyCardSource.h"
#include "cards/StripGenerator.h"

namespace banko {
namespace {

using test::CallerOnFakes;

const cards::CardKey kHallKey{"gui-card-check-key-0123456789"};

struct CardCheckGui : ::testing::Test {
    void SetUp() override {
        ASSERT_NE(source, nullptr);
        caller.app.start();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&caller.window()));
        // The keyboard's window, as the one the caller clicked last is on a desktop.
        caller.window().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&caller.window()));
    }
    void type(int key) {
        QTest::keyClick(caller.window().windowHandle(), static_cast<Qt::Key>(key));
        caller.p.mainQueue.drain();
    }
    void typeText(const char* text) {
        for (const char* c = text; *c; ++c) QTest::keyClick(caller.window().windowHandle(), *c);
    }
    // Draws `number` at the next call: the scripted index is its place in the pool then.
    void draw(int64_t number) {
        const auto& pool = caller.g().arrAllNumbers;
        const auto at = std::find(pool.begin(), pool.end(), number);
        ASSERT_NE(at, pool.end()) << number;
        caller.p.random.indices.push_back(static_cast<uint32_t>(at - pool.begin()));
        caller.p.clock.advance(17);
        caller.p.timer.fireAll();
        ASSERT_EQ(caller.g().arrUsedNumbers.back(), number);
    }
    QColor drawnColourOf(int tag) {
        const QRectF frame = test::screenFrame(*caller.vc().rootView().viewWithTag(tag));
        return caller.window().grab().toImage().pixelColor(frame.topLeft().toPoint() + QPoint(3, 3));
    }

    std::unique_ptr<HallKeyCardSource> source = HallKeyCardSource::create(kHallKey);
    CallerOnFakes caller{QSize(375, 667), "da", source.get()};
};

TEST_F(CardCheckGui, KAndTheTypedSerialShowOneRowWithThatRowMarked) {
    const cards::Card card = cards::StripGenerator::create(kHallKey)->strip(12)[2];  // 0012-3
    const cards::CardRows rows = cards::rowsOf(card);

    // A game in mode one row: the card's first row called, and one number of its second.
    type(Qt::Key_G);
    type(Qt::Key_Space);
    for (const int n : rows[0]) draw(n);
    draw(rows[1][0]);
    type(Qt::Key_Space);
    ASSERT_FALSE(caller.g().boolRunning);

    type(Qt::Key_K);
    ASSERT_TRUE(test::onScreen(caller.g().viewCardCheck));
    QLineEdit* edit = caller.window().editorFor(*caller.g().txtSerial);
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return edit->isVisible(); }));
    EXPECT_EQ(QApplication::focusWidget(), edit);
    typeText("0012-3");
    EXPECT_EQ(caller.g().txtSerial->text, "0012-3");
    EXPECT_EQ(caller.g().intGameMode, 1) << "G in the field would have stepped the mode";
    type(Qt::Key_Return);

    const auto label = [&](int tag) { return asLabel(caller.vc().rootView().viewWithTag(tag))->text; };
    EXPECT_EQ(label(tag::cardCheckSerial), "Plade 0012-3");
    EXPECT_EQ(label(tag::cardCheckLine), "1 række");
    EXPECT_EQ(caller.p.synth.spoken.back(), "1 række");
    EXPECT_EQ(edit->text(), "") << "ready for the next serial";

    // As drawn once the panel has faded in: the first row gold, the called one of the second
    // green, an uncalled number white.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !caller.app.animator().animating(); }, 3000));
    const int first = cards::columnOf(rows[0][0]);
    EXPECT_EQ(label(tag::cardCheckCell(0, first)), std::to_string(rows[0][0]));
    EXPECT_EQ(drawnColourOf(tag::cardCheckCell(0, first)), QColor(255, 200, 60));
    EXPECT_EQ(drawnColourOf(tag::cardCheckCell(1, cards::columnOf(rows[1][0]))), QColor(100, 255, 100));
    EXPECT_EQ(drawnColourOf(tag::cardCheckCell(2, cards::columnOf(rows[2][0]))), QColor(255, 255, 255));
    // The run on a real X server keeps a shot of its own.
    const bool onX = QGuiApplication::platformName() == QLatin1String("xcb");
    test::saveArtifact(caller.window(),
                       onX ? QStringLiteral("card-check-xvfb-375x667.png") : QStringLiteral("card-check-375x667.png"));

    type(Qt::Key_Escape);
    EXPECT_FALSE(test::onScreen(caller.g().viewCardCheck));
    EXPECT_FALSE(caller.g().boolRunning) << "the check starts nothing";
}

}  // namespace
}  // namespace banko
