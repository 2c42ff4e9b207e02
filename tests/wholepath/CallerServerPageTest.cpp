// The whole path of a shout: the real caller (on Qt's offscreen platform, with its real HTTP
// client) calls a game on the real banko-server, a player on the real players' page in chromium
// claims with a card, and the caller stops and reports the verdict. And the caller's card check,
// without a card key of its own, asks the same server for a card.
#include <QDir>
#include <QProcess>
#include <QTest>

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "caller/qt/CallerApp.h"
#include "cards/Card.h"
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

const std::string kCardKey = "whole-path-test-key-0123456789";
const std::string kGameNo = "424242";

// What a program printed on standard output, after it ended on its own.
QString outputOf(QProcess& process) { return QString::fromUtf8(process.readAllStandardOutput()); }

// The first card banko-cards lists for the test key: 0001-1, its code and its rows.
nlohmann::json firstListedCard() {
    QProcess cards;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("BANKO_CARD_KEY", QString::fromStdString(kCardKey));
    cards.setProcessEnvironment(environment);
    cards.start(BANKO_CARDS_COMMAND, {"--list", "--strips", "1", "--first-strip", "1"});
    EXPECT_TRUE(cards.waitForFinished(60000));
    EXPECT_EQ(cards.exitCode(), 0) << cards.readAllStandardError().toStdString();
    return nlohmann::json::parse(outputOf(cards).section('\n', 0, 0).toStdString());
}

class WholePath : public ::testing::Test {
protected:
    void SetUp() override {
        card = firstListedCard();
        ASSERT_EQ(card["serial"], "0001-1");
        for (int number : card["rows"][0]) row.push_back(number);
        server = std::make_unique<ServerProcess>(std::vector<std::string>{"--db", dir.file("banko.sqlite")},
                                                 std::vector<std::string>{"BANKO_CARD_KEY=" + kCardKey});
        base = "http://127.0.0.1:" + std::to_string(server->port());
        reader = std::make_unique<HttpClient>(server->port());
    }

    // The game as the players' API shows it now, or null before it has a record.
    nlohmann::json gameOnServer() {
        auto reply = reader->get("/api/games/" + kGameNo);
        return reply.status == 200 ? nlohmann::json::parse(reply.body) : nlohmann::json();
    }
    bool serverShows(const std::function<bool(const nlohmann::json&)>& holds) {
        return QTest::qWaitFor([&] { return holds(gameOnServer()); }, 20000);
    }

    TempDir dir;
    nlohmann::json card;
    std::vector<int64_t> row;
    std::unique_ptr<ServerProcess> server;
    std::string base;
    std::unique_ptr<HttpClient> reader;
};

TEST_F(WholePath, AClaimFromThePageStopsTheCallerWithItsVerdict) {
    // A saved game whose pool holds exactly the numbers of the card's first row.
    const QString config = QString::fromStdString(dir.file("config"));
    ASSERT_TRUE(QDir().mkpath(config));
    JsonSettingsStore defaults(config);
    ASSERT_TRUE(defaults.writeText("deGameNO", kGameNo));
    ASSERT_TRUE(defaults.writeIntsTogether({{"arrUsedNumbers", {}}, {"arrAllNumbers", row}}));

    // The device: the test decides when the caller's seconds tick; the network is real.
    test::DeviceOnTestClock machine;
    FakeTimer timer;
    CallerApp caller(machine.services(defaults, timer), ServerConfig{base, base, "83kwzt5hn6"}, QSize(375, 667));
    caller.start();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&caller.window()));
    ASSERT_EQ(timer.timers.size(), 1u);
    GameState& g = caller.controller().state();
    auto tick = [&](int seconds) {
        machine.clock.advance(seconds);
        timer.fireAll();
    };
    ASSERT_EQ(g.strGameNo, kGameNo);
    ASSERT_EQ(g.arrAllNumbers, row);

    // Start, and draw the five numbers: the first at once, then one each interval.
    tick(1);
    caller.controller().fcButtonAction(*asButton(caller.controller().rootView().viewWithTag(tag::startPause)));
    ASSERT_TRUE(g.boolRunning);
    for (int drawn = 1; drawn <= 5; ++drawn) {
        tick(drawn == 1 ? 1 : 17);
        ASSERT_EQ(g.arrUsedNumbers.size(), static_cast<std::size_t>(drawn));
        ASSERT_TRUE(serverShows([&](const nlohmann::json& game) {
            return game.is_object() && game["called"].size() == static_cast<std::size_t>(drawn);
        })) << "draw "
            << drawn << " did not reach the server";
    }
    EXPECT_TRUE(g.arrAllNumbers.empty());
    EXPECT_TRUE(g.boolRunning) << "the game ends only at the next due tick";

    // A player follows the game on the page, adds the card and shouts.
    QProcess player;
    player.setWorkingDirectory(BANKO_BROWSER_TESTS_DIR);
    player.setProcessChannelMode(QProcess::SeparateChannels);
    player.start(BANKO_NODE_COMMAND,
                 {"claim-from-page.js", QString::fromStdString(base), QString::fromStdString(kGameNo), "5", "0001-1",
                  QString::fromStdString(card["code"].get<std::string>()), "Anna"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.state() == QProcess::NotRunning; }, 120000));
    ASSERT_EQ(player.exitCode(), 0) << player.readAllStandardError().toStdString();
    EXPECT_EQ(outputOf(player).trimmed(), QStringLiteral("0001-1 · 1 række")) << "the verdict the page shows";
    EXPECT_TRUE(g.boolRunning) << "nothing stops the caller before its poll";

    // The next second's poll finds the shout: the caller stops and tells the server.
    const std::string shout = "!!BANKO!! til Anna · 0001-1 · 1 række";
    tick(1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !g.boolRunning; }, 20000)) << "the caller did not stop";
    EXPECT_EQ(g.strStatusText, shout);
    EXPECT_EQ(g.strInfoText, shout);
    EXPECT_TRUE(serverShows([&](const nlohmann::json& game) { return game.is_object() && game["status"] == shout; }))
        << "the update posted to the server does not carry the shout: " << gameOnServer().dump();
    EXPECT_EQ(gameOnServer()["called"].size(), 5u) << "no number after the shout";

    // The info line shows it from the next second on.
    tick(1);
    EXPECT_EQ(asLabel(caller.controller().rootView().viewWithTag(1))->text, shout);
    test::saveArtifact(caller.window(), "whole-path-caller-stopped.png");
}

// A caller given no card key asks the server, with its secret in a header: the right secret gets
// the card, a wrong one the panel's plain line.
TEST_F(WholePath, TheCardCheckOfACallerWithoutAKeyFindsTheCardOnTheServer) {
    struct Case {
        std::string secret;
        bool found;
    };
    for (const Case& k : {Case{"83kwzt5hn6", true}, Case{"not-the-secret", false}}) {
        SCOPED_TRACE(k.secret);
        const QString config = QString::fromStdString(dir.file("config-" + k.secret));
        ASSERT_TRUE(QDir().mkpath(config));
        JsonSettingsStore defaults(config);
        test::DeviceOnTestClock machine;
        FakeTimer timer;
        CallerApp caller(machine.services(defaults, timer), ServerConfig{base, base, k.secret}, QSize(375, 667));
        caller.start();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&caller.window()));
        ViewController& vc = caller.controller();
        const auto press = [&](int tag) { vc.fcButtonAction(*asButton(vc.rootView().viewWithTag(tag))); };
        const auto label = [&](int tag) { return asLabel(vc.rootView().viewWithTag(tag))->text; };

        press(tag::cardCheck);
        ASSERT_NE(vc.state().txtSerial, nullptr);
        vc.state().txtSerial->text = "1-1";
        press(tag::padLookUp);
        EXPECT_EQ(label(tag::cardCheckLine), "Henter pladen …");
        ASSERT_TRUE(QTest::qWaitFor([&] { return label(tag::cardCheckLine) != "Henter pladen …"; }, 20000));
        if (k.found) {
            EXPECT_EQ(label(tag::cardCheckSerial), "Plade 0001-1");
            for (std::size_t r = 0; r < 3; ++r)
                for (int number : card["rows"][r])
                    EXPECT_EQ(label(tag::cardCheckCell(static_cast<int>(r), cards::columnOf(number))),
                              std::to_string(number));
        } else {
            EXPECT_EQ(label(tag::cardCheckLine), "Pladen kunne ikke hentes");
            EXPECT_EQ(label(tag::cardCheckSerial), "");
        }
    }
}

}  // namespace
}  // namespace banko
