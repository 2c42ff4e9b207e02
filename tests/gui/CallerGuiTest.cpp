// The whole caller on Qt, driven by real clicks on its window, against a stand-in game server:
// start, the first number, the check board, a message, speech off, a relaunch and a new game.
#include <QAbstractButton>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>

#include <gmock/gmock.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <ostream>

#include "GuiTestSupport.h"
#include "StandInGameServer.h"
#include "caller/qt/ArtworkImages.h"
#include "caller/qt/CallerApp.h"
#include "platform/fake/Fakes.h"
#include "platform/qt/JsonSettingsStore.h"

namespace banko {
namespace {

using test::CallerOnFakes;
using test::RecordedPost;
using test::saveArtifact;
using test::StandInGameServer;

constexpr int replyWaitMs = 10000;

bool waitFor(const std::function<bool()>& condition, int timeoutMs = replyWaitMs) {
    return QTest::qWaitFor(condition, timeoutMs);
}

// The device of one machine: what survives a relaunch (the settings on disk, the server, the
// clock) and what the test listens to (speech and the click).
struct Machine : test::DeviceOnTestClock {
    StandInGameServer server;
};

// One run of the program: its own settings store read from disk, its own timer, its window.
struct Launch {
    explicit Launch(Machine& m)
        : app(m.services(defaults, timer),
              ServerConfig{m.server.baseUrl().toStdString(), m.server.baseUrl().toStdString(), "83kwzt5hn6"},
              QSize(375, 667)) {
        app.start();
    }

    ViewController& vc() { return app.controller(); }
    CallerState& g() { return app.controller().state(); }
    ScreenWidget& window() { return app.window(); }

    Label* label(int tag) { return asLabel(vc().rootView().viewWithTag(tag)); }
    Button* button(int tag) { return asButton(vc().rootView().viewWithTag(tag)); }

    // The centre of a view in window points.
    QPoint centreOf(int tag) {
        View* view = vc().rootView().viewWithTag(tag);
        EXPECT_NE(view, nullptr) << "no view with tag " << tag;
        if (!view) return {};
        QPointF at(view->frame.width / 2, view->frame.height / 2);
        for (View* v = view; v && v->superview(); v = v->superview()) at += QPointF(v->frame.x, v->frame.y);
        return at.toPoint();
    }
    // A click on the button with that name.
    void click(tag::ButtonTag tag) { QTest::mouseClick(&window(), Qt::LeftButton, {}, centreOf(tag)); }

    // Lets a panel's fade-in (queued on the main queue, then one second long) run to its end.
    bool settle(const std::shared_ptr<ScrollView>& panel) {
        return panel && waitFor([&] { return panel->alpha == 1.0 && !app.animator().animating(); }, 3000);
    }

    JsonSettingsStore defaults;
    FakeTimer timer;
    CallerApp app;
};

struct CallerGuiTest : ::testing::Test {
    Machine machine;
    std::unique_ptr<Launch> run;

    // One firing of the one-second clock, `seconds` after the last.
    void tick(int seconds = 1) {
        machine.clock.advance(seconds);
        ASSERT_EQ(run->timer.timers.size(), 1u);
        run->timer.fireAll();
    }
    // A tick late enough for the next number (the interval is 16 seconds).
    void drawTick() { tick(17); }

    std::optional<RecordedPost> lastPostTo(const std::string& endpoint, size_t from = 0) {
        const auto posts = machine.server.postsTo(endpoint, from);
        if (posts.empty()) return std::nullopt;
        return posts.back();
    }
    bool posted(const std::string& endpoint, const std::function<bool(const RecordedPost&)>& matches, size_t from) {
        return waitFor([&] {
            const auto posts = machine.server.postsTo(endpoint, from);
            return std::any_of(posts.begin(), posts.end(), matches);
        });
    }
    QImage regionOf(QRect area) { return run->window().grab(area).toImage(); }
    QRect absoluteFrame(int tag) {
        View* view = run->vc().rootView().viewWithTag(tag);
        QPointF origin;
        for (View* v = view->superview(); v && v->superview(); v = v->superview())
            origin += QPointF(v->frame.x, v->frame.y);
        return QRectF(origin.x() + view->frame.x, origin.y() + view->frame.y, view->frame.width, view->frame.height)
            .toAlignedRect();
    }
};

TEST_F(CallerGuiTest, ACallerCallsAGameThroughTheWindow) {
    // 1. Launch and start.
    run = std::make_unique<Launch>(machine);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&run->window()));
    EXPECT_EQ(run->window().size(), QSize(375, 667));
    ASSERT_EQ(run->timer.timers.size(), 1u) << "the clock starts once, when the window is first shown";
    EXPECT_EQ(run->timer.timers[0].interval, 1.0);
    tick();
    EXPECT_EQ(run->label(3)->text, "(da 90)");
    const std::string gameNo = run->g().strGameNo;
    ASSERT_EQ(gameNo.size(), 6u);
    const QRect numberArea = absoluteFrame(2);
    const QImage numberBefore = regionOf(numberArea);

    run->click(tag::startPause);
    EXPECT_TRUE(run->g().boolRunning);
    EXPECT_EQ(run->button(102)->imageName, "BankoStart2");
    EXPECT_THAT(machine.speech.spoken, ::testing::Contains("Spillet er i gang"));

    // 2. The first number is drawn, shown and posted.
    size_t mark = machine.server.posts().size();
    tick();
    ASSERT_EQ(run->g().arrUsedNumbers.size(), 1u);
    const int64_t first = run->g().arrUsedNumbers[0];
    const std::string firstText = std::to_string(first);
    EXPECT_EQ(run->label(2)->text, firstText);
    EXPECT_EQ(run->label(3)->text, "(89)");
    EXPECT_NE(regionOf(numberArea), numberBefore) << "the number display was not redrawn";
    EXPECT_TRUE(posted(
        "BankoWrite.php",
        [&](const RecordedPost& p) {
            return p.field("item2") == firstText && p.field("item3") == gameNo && p.field("secretWord") == "83kwzt5hn6";
        },
        mark));
    EXPECT_TRUE(waitFor([&] { return run->button(111)->imageName == "wi-fi-on"; }))
        << "the server's \"1\" turns the indicator on";
    EXPECT_THAT(machine.speech.spoken, ::testing::Contains("Nummer " + firstText + " . Nummer " + firstText));
    saveArtifact(run->window(), "main-screen.png");

    // 3. Pause; the check board shows the number marked.
    run->click(tag::startPause);
    EXPECT_FALSE(run->g().boolRunning);
    EXPECT_EQ(run->button(102)->imageName, "BankoStart1");
    run->click(tag::checkBoard);
    ASSERT_TRUE(run->g().boolCheckShown);
    ASSERT_TRUE(run->settle(run->g().viewCheck));
    const QRect marked = absoluteFrame(400 + static_cast<int>(first));
    const int other = first == 1 ? 2 : 1;
    const QRect unmarked = absoluteFrame(400 + other);
    const QImage board = run->window().grab().toImage();
    // Sample a cell near its corner, away from the digits.
    EXPECT_EQ(board.pixelColor(marked.topLeft() + QPoint(2, 2)), QColor(100, 255, 100));
    EXPECT_EQ(board.pixelColor(unmarked.topLeft() + QPoint(2, 2)), QColor(150, 200, 150));
    saveArtifact(run->window(), "check-board.png");
    run->click(tag::checkBoard);
    EXPECT_FALSE(run->g().boolCheckShown);

    // 4. A message: a ready-made text, completed by typing, accepted, and seen in the next post.
    run->click(tag::message);
    ASSERT_TRUE(run->settle(run->g().viewMessage));
    ASSERT_TRUE(run->g().txtMessage);
    QLineEdit* edit = run->window().editorFor(*run->g().txtMessage);
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->isVisible());
    EXPECT_EQ(edit->placeholderText(), QStringLiteral("Skriv her"));
    run->click(tag::readyMadeText2);
    EXPECT_EQ(edit->text(), QStringLiteral("Vi holder en pause og start igen kl "));
    QTest::mouseClick(edit, Qt::LeftButton);
    edit->end(false);
    QTest::keyClicks(edit, QStringLiteral("20.30"));
    saveArtifact(run->window(), "message-panel.png");
    run->click(tag::acceptMessage);
    const std::string message = "Vi holder en pause og start igen kl 20.30";
    EXPECT_EQ(run->g().strPlayerMessage, message);
    EXPECT_TRUE(waitFor([&] { return run->window().findChildren<QLineEdit*>().isEmpty(); }))
        << "the line edit leaves with its panel";
    mark = machine.server.posts().size();
    tick();
    EXPECT_TRUE(posted(
        "BankoUpdate.php", [&](const RecordedPost& p) { return p.field("item4") == message; }, mark));

    // 5. Speech off: the switch is spoken, then numbers only click.
    run->click(tag::speech);
    EXPECT_FALSE(run->g().boolSpeak);
    EXPECT_EQ(run->button(103)->imageName, "Pssst");
    EXPECT_EQ(machine.speech.spoken.back(), "Jeg tier stille");
    const size_t spokenBefore = machine.speech.spoken.size();
    const size_t clicksBefore = machine.sound.played.size();

    // 6. Several draws, then quit and relaunch: the same numbers and pool come back.
    run->click(tag::startPause);
    for (int i = 0; i < 4; ++i) drawTick();
    ASSERT_EQ(run->g().arrUsedNumbers.size(), 5u);
    EXPECT_EQ(machine.speech.spoken.size(), spokenBefore) << "nothing is spoken while speech is off";
    EXPECT_EQ(machine.sound.played.size(), clicksBefore + 5) << "the start and four numbers click";
    EXPECT_TRUE(std::all_of(machine.sound.played.begin(), machine.sound.played.end(), [](int s) { return s == 1100; }));
    mark = machine.server.posts().size();
    EXPECT_TRUE(posted(
        "BankoWrite.php",
        [&](const RecordedPost& p) { return p.field("item2") == std::to_string(run->g().arrUsedNumbers.back()); }, 0));
    const std::vector<int64_t> called = run->g().arrUsedNumbers;
    const std::vector<int64_t> pool = run->g().arrAllNumbers;
    ASSERT_EQ(pool.size(), 85u);

    run->window().close();
    run.reset();
    run = std::make_unique<Launch>(machine);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&run->window()));
    EXPECT_EQ(run->g().arrUsedNumbers, called);
    EXPECT_EQ(run->g().arrAllNumbers, pool);
    EXPECT_EQ(run->g().strGameNo, gameNo);
    EXPECT_EQ(run->label(3)->text, "(da 85)");
    EXPECT_FALSE(run->g().boolRunning) << "a restored game waits for the start";
    run->click(tag::checkBoard);
    ASSERT_TRUE(run->settle(run->g().viewCheck));
    EXPECT_EQ(run->window().grab().toImage().pixelColor(absoluteFrame(400 + static_cast<int>(called[3])).topLeft() +
                                                        QPoint(2, 2)),
              QColor(100, 255, 100));
    run->click(tag::checkBoard);

    // 7. A new game, confirmed with "Ja": the server gets "00" and "Nyt spil".
    tick();
    mark = machine.server.posts().size();
    run->click(tag::newGame);
    QMessageBox* box = nullptr;
    ASSERT_TRUE(waitFor([&] {
        for (QMessageBox* b : run->window().findChildren<QMessageBox*>()) {
            if (b->isVisible()) box = b;
        }
        return box != nullptr;
    }));
    EXPECT_THAT((box->windowTitle() + "\n" + box->text() + "\n" + box->informativeText()).toStdString(),
                ::testing::AllOf(::testing::HasSubstr("Nyt spil?"),
                                 ::testing::HasSubstr("Dette spil slettes og et nyt kan begynde")));
    QAbstractButton* yes = nullptr;
    for (QAbstractButton* b : box->buttons()) {
        if (b->text() == QStringLiteral("Ja")) yes = b;
    }
    ASSERT_NE(yes, nullptr);
    QTest::mouseClick(yes, Qt::LeftButton);
    EXPECT_TRUE(posted(
        "BankoDelete.php", [&](const RecordedPost& p) { return p.field("item3") == gameNo; }, mark));
    EXPECT_TRUE(posted(
        "BankoWrite.php",
        [&](const RecordedPost& p) {
            return p.field("item2") == "00" && p.field("item4") == "Nyt spil" && p.field("item3") == gameNo;
        },
        mark));
    EXPECT_TRUE(run->g().arrUsedNumbers.empty());
    EXPECT_EQ(run->g().arrAllNumbers.size(), 90u);
    EXPECT_EQ(run->label(2)->text, "--");
}

struct ScreenSize {
    int width, height;
};
void PrintTo(const ScreenSize& s, std::ostream* os) { *os << s.width << 'x' << s.height; }

// Every screen size the caller is made for: the window takes the size, and every image that the
// main screen and its panels name is in the artwork (none falls back to the placeholder).
class ScreenSizeTest : public ::testing::TestWithParam<ScreenSize> {};

TEST_P(ScreenSizeTest, EveryImageOnTheScreenAndItsPanelsHasArtwork) {
    const QSize size(GetParam().width, GetParam().height);
    CallerOnFakes caller(size);
    FakePlatform& p = caller.p;
    CallerApp& app = caller.app;
    app.start();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&app.window()));
    EXPECT_EQ(app.window().size(), size);

    ArtworkImages artwork;
    std::vector<std::string> missing;
    const std::function<void(const View&)> check = [&](const View& view) {
        if (const auto* button = asButton(const_cast<View*>(&view))) {
            if (!artwork.has(QString::fromStdString(button->imageName))) missing.push_back(button->imageName);
        }
        for (const auto& child : view.subviews()) check(*child);
    };
    p.timer.fireAll();
    check(app.controller().rootView());
    const QString name = QStringLiteral("main-screen-%1x%2.png").arg(size.width()).arg(size.height());
    saveArtifact(app.window(), name);

    // The panels, opened through the logic (the clicks themselves are tested above).
    for (tag::ButtonTag panel : {tag::interval, tag::message, tag::cardCheck}) {
        Button* opener = asButton(app.controller().rootView().viewWithTag(panel));
        ASSERT_NE(opener, nullptr);
        app.controller().fcButtonAction(*opener);
        p.mainQueue.drain();
        check(app.controller().rootView());
        if (panel == tag::interval) {
            app.controller().fcButtonAction(*asButton(app.controller().rootView().viewWithTag(tag::seconds16)));
        }
    }
    EXPECT_THAT(missing, ::testing::IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(CallerGui, ScreenSizeTest,
                         ::testing::Values(ScreenSize{320, 480}, ScreenSize{375, 667}, ScreenSize{768, 1024}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace banko
