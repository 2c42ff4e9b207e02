// One game on both front ends: the same clock, the same seed and the same presses make the same
// posts to the game server, byte for byte, and the same speech, from the desktop caller (Qt, on
// the offscreen platform, with its real HTTP client) and from the browser caller (chromium, the
// tests' build of its page), each against a real banko-server of its own.
#include <QDir>
#include <QProcess>
#include <QTest>

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <string>
#include <utility>
#include <vector>

#include "caller/qt/CallerApp.h"
#include "caller/screen/ViewTags.h"
#include "platform/fake/Fakes.h"
#include "platform/qt/JsonSettingsStore.h"
#include "platform/qt/QtHttpClient.h"
#include "platform/qt/QtMainQueue.h"
#include "platform/qt/StdoutLog.h"
#include "server/ServerProcess.h"

namespace banko {
namespace {

using server::test::ServerProcess;
using server::test::TempDir;

constexpr uint64_t kSeed = 20261213;

// A post as the server saw it: its endpoint and its body.
struct Post {
    std::string endpoint;
    std::string body;
    bool operator==(const Post&) const = default;
};

void PrintTo(const Post& post, std::ostream* os) { *os << post.endpoint << " " << post.body; }

// The desktop's HTTP client, with every request kept and the ones still unanswered counted; a
// follow-up sent from a completion is counted before that completion is.
class RecordingHttpClient : public HttpClient {
public:
    explicit RecordingHttpClient(HttpClient& inner) : inner(inner) {}
    void send(HttpRequest request, HttpCompletion completion) override {
        posts.push_back({request.url.substr(request.url.find_last_of('/') + 1), request.body});
        ++pending;
        inner.send(std::move(request), [this, completion = std::move(completion)](const HttpResult& result) {
            if (completion) completion(result);
            --pending;
        });
    }
    std::vector<Post> posts;
    int pending = 0;

private:
    HttpClient& inner;
};

// The game: a tick, start, draws at the interval, speech off and on, the game mode, a pause, six
// seconds between numbers, a message from the ready-made texts, and a pause at the end.
const nlohmann::json kSteps = nlohmann::json::parse(R"([
    ["advance", 1], ["press", 102], ["advance", 1], ["advance", 16], ["advance", 1],
    ["press", 103], ["advance", 17], ["press", 103], ["press", 108], ["advance", 17],
    ["press", 102], ["advance", 5], ["press", 106], ["press", 602], ["press", 102], ["advance", 1],
    ["advance", 7], ["press", 109], ["press", 913], ["press", 901], ["advance", 7], ["press", 102]
])");

TEST(SameGame, TheDesktopAndTheBrowserCallerSendAndSayTheSame) {
    // The desktop caller, its clock and its timer moved by the test, its random numbers seeded.
    TempDir dir;
    ServerProcess desktopServer({"--db", dir.file("desktop.sqlite")});
    const std::string desktopBase = "http://127.0.0.1:" + std::to_string(desktopServer.port());
    FakeClock clock;
    SeededRandom random(kSeed);
    FakeSpeech speech;
    FakeSystemSound sound;
    StdoutLog log;
    QtHttpClient network;
    RecordingHttpClient http(network);
    QtMainQueue mainQueue;
    FakeTimer timer;
    FakeBrowser browser;
    FakeIdleTimer idleTimer;
    FakeDevice device;
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(dir.file("config"))));
    JsonSettingsStore defaults(QString::fromStdString(dir.file("config")));
    CallerApp caller({.clock = &clock,
                      .random = &random,
                      .defaults = &defaults,
                      .synth = &speech,
                      .sound = &sound,
                      .log = &log,
                      .http = &http,
                      .mainQueue = &mainQueue,
                      .timer = &timer,
                      .browser = &browser,
                      .idleTimer = &idleTimer,
                      .device = &device},
                     ServerConfig{desktopBase, desktopBase, "83kwzt5hn6"}, QSize(375, 667));
    caller.start();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&caller.window()));
    for (const auto& step : kSteps) {
        const int value = step[1];
        if (step[0] == "advance") {
            clock.advance(value);
            timer.fireAll();
        } else {
            Button* button = asButton(caller.controller().rootView().viewWithTag(value));
            ASSERT_TRUE(button) << "no button " << value;
            caller.controller().fcButtonAction(*button);
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return http.pending == 0; }, 20000)) << step.dump();
        QTest::qWait(0);
    }
    ASSERT_EQ(http.posts.size(), 30u)
        << "ten ticks' polls and updates, five draws, two starts, two pauses, a game mode";

    // The browser caller, the same way, on a server of its own.
    ServerProcess webServer({"--db", dir.file("web.sqlite")});
    QProcess web;
    web.setWorkingDirectory(BANKO_BROWSER_TESTS_DIR);
    web.setProcessChannelMode(QProcess::SeparateChannels);
    web.start(BANKO_NODE_COMMAND,
              {"web-caller-run.js", QString::fromStdString("http://127.0.0.1:" + std::to_string(webServer.port())),
               QString::number(kSeed), QString::fromStdString(kSteps.dump())});
    ASSERT_TRUE(QTest::qWaitFor([&] { return web.state() == QProcess::NotRunning; }, 240000));
    ASSERT_EQ(web.exitCode(), 0) << web.readAllStandardError().toStdString();
    const nlohmann::json recorded = nlohmann::json::parse(web.readAllStandardOutput().toStdString());
    std::vector<Post> webPosts;
    for (const auto& post : recorded["posts"]) webPosts.push_back({post["endpoint"], post["body"]});
    const std::vector<std::string> webSpoken = recorded["spoken"];

    EXPECT_EQ(webPosts, http.posts);
    EXPECT_EQ(webSpoken, speech.spoken);
    EXPECT_THAT(speech.spoken, ::testing::Contains(::testing::StartsWith("Nummer ")));
    EXPECT_THAT(speech.spoken, ::testing::Contains("Jeg tier stille"));
}

}  // namespace
}  // namespace banko
