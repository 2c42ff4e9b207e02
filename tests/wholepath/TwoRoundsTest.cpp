// Every round kept, along the whole path: the real caller (on Qt's offscreen platform, with its
// real HTTP client) calls two rounds under one game number on the real banko-server; the rounds
// API lists both, the first round's CSV holds its numbers in the order called, and the players'
// page in chromium shows them.
#include <QAbstractButton>
#include <QDir>
#include <QMessageBox>
#include <QProcess>
#include <QTest>

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <sstream>
#include <string>
#include <vector>

#include "caller/qt/CallerApp.h"
#include "gui/GuiTestSupport.h"
#include "platform/fake/Fakes.h"
#include "platform/qt/JsonSettingsStore.h"
#include "server/HttpClient.h"
#include "server/ServerProcess.h"

namespace banko {
namespace {

using server::test::HttpClient;
using server::test::ServerProcess;
using server::test::TempDir;

const std::string kGameNo = "515151";

// The numbers column of a round's CSV: the lines after the header, up to the empty line.
std::vector<int64_t> numbersInCsv(const std::string& csv) {
    std::vector<int64_t> numbers;
    std::istringstream lines(csv);
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, "seq,number,received_at,caller_time\r");
    while (std::getline(lines, line) && line != "\r") {
        const auto first = line.find(',');
        numbers.push_back(std::stoll(line.substr(first + 1, line.find(',', first + 1) - first - 1)));
    }
    return numbers;
}

TEST(TwoRounds, BothRoundsOfOneGameNumberAreListedKeptInOrderAndShownOnThePage) {
    TempDir dir;
    ServerProcess server({"--db", dir.file("banko.sqlite")});
    const std::string base = "http://127.0.0.1:" + std::to_string(server.port());
    HttpClient reader(server.port());
    const auto calledOnServer = [&](std::size_t count) {
        return QTest::qWaitFor(
            [&] {
                const auto reply = reader.get("/api/games/" + kGameNo);
                return reply.status == 200 && nlohmann::json::parse(reply.body)["called"].size() == count;
            },
            20000);
    };

    const QString config = QString::fromStdString(dir.file("config"));
    ASSERT_TRUE(QDir().mkpath(config));
    JsonSettingsStore defaults(config);
    ASSERT_TRUE(defaults.writeText("deGameNO", kGameNo));
    test::DeviceOnTestClock machine;
    FakeTimer timer;
    CallerApp caller(machine.services(defaults, timer), ServerConfig{base, base, "83kwzt5hn6"}, QSize(375, 667));
    caller.start();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&caller.window()));
    ViewController& vc = caller.controller();
    GameState& g = vc.state();
    ASSERT_EQ(g.strGameNo, kGameNo);
    const auto press = [&](tag::ButtonTag tag) { vc.fcButtonAction(*asButton(vc.rootView().viewWithTag(tag))); };
    const auto tick = [&](int seconds) {
        machine.clock.advance(seconds);
        timer.fireAll();
    };
    // Starts the game and lets the seconds pass until `count` numbers are drawn (when the first
    // comes after a pause is the caller's own affair); then pauses. The numbers in the order called.
    const auto playRound = [&](std::size_t count) {
        tick(1);
        press(tag::startPause);
        EXPECT_TRUE(g.boolRunning);
        for (std::size_t drawn = 1; drawn <= count; ++drawn) {
            for (int second = 0; second < 60 && g.arrUsedNumbers.size() < drawn; ++second) tick(1);
            EXPECT_EQ(g.arrUsedNumbers.size(), drawn);
            EXPECT_TRUE(calledOnServer(drawn)) << "draw " << drawn << " did not reach the server";
        }
        press(tag::startPause);
        EXPECT_FALSE(g.boolRunning);
        return g.arrUsedNumbers;
    };

    const std::vector<int64_t> first = playRound(3);
    ASSERT_EQ(first.size(), 3u);

    // A new game under the same number, confirmed with "Ja": the server's record starts again.
    tick(1);
    press(tag::newGame);
    QMessageBox* box = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (QMessageBox* b : caller.window().findChildren<QMessageBox*>()) {
            if (b->isVisible()) box = b;
        }
        return box != nullptr;
    }));
    QAbstractButton* yes = nullptr;
    for (QAbstractButton* b : box->buttons()) {
        if (b->text() == QStringLiteral("Ja")) yes = b;
    }
    ASSERT_NE(yes, nullptr);
    QTest::mouseClick(yes, Qt::LeftButton);
    ASSERT_TRUE(g.arrUsedNumbers.empty());
    ASSERT_TRUE(calledOnServer(0)) << "the new game's record did not reach the server";

    const std::vector<int64_t> second = playRound(2);
    ASSERT_EQ(second.size(), 2u);

    // The API lists both rounds, newest first: the second running, the first ended by the new game
    // (which the caller starts by deleting the game's records and then writing "00").
    const auto list = reader.get("/api/games/" + kGameNo + "/rounds");
    ASSERT_EQ(list.status, 200) << list.body;
    const auto rounds = nlohmann::json::parse(list.body)["rounds"];
    ASSERT_EQ(rounds.size(), 2u) << list.body;
    EXPECT_EQ(rounds[0]["round"], 2);
    EXPECT_EQ(rounds[0]["end"], "running");
    EXPECT_EQ(rounds[0]["count"], 2);
    EXPECT_EQ(rounds[0]["last_number"], second.back());
    EXPECT_EQ(rounds[1]["round"], 1);
    EXPECT_EQ(rounds[1]["end"], "new_game");
    EXPECT_FALSE(rounds[1]["ended_at"].is_null());
    EXPECT_EQ(rounds[1]["count"], 3);
    EXPECT_EQ(rounds[1]["last_number"], first.back());

    // The first round's CSV holds its numbers in the order called.
    const auto csv = reader.get("/api/games/" + kGameNo + "/rounds/1.csv");
    ASSERT_EQ(csv.status, 200);
    EXPECT_EQ(numbersInCsv(csv.body), first) << csv.body;

    // The players' page lists both rounds and shows the first one's numbers in that order.
    QProcess player;
    player.setWorkingDirectory(BANKO_BROWSER_TESTS_DIR);
    player.setProcessChannelMode(QProcess::SeparateChannels);
    player.start(BANKO_NODE_COMMAND,
                 {"round-from-page.js", QString::fromStdString(base), QString::fromStdString(kGameNo), "2", "1"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.state() == QProcess::NotRunning; }, 120000));
    ASSERT_EQ(player.exitCode(), 0) << player.readAllStandardError().toStdString();
    const auto shown = nlohmann::json::parse(player.readAllStandardOutput().toStdString());
    EXPECT_THAT(shown["rounds"].get<std::vector<std::string>>(),
                ::testing::ElementsAre(::testing::StartsWith("Runde 2 "), ::testing::StartsWith("Runde 1 ")));
    EXPECT_EQ(shown["numbers"].get<std::vector<int64_t>>(), first);
}

}  // namespace
}  // namespace banko
