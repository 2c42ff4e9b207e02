// Three nodes behind nginx on one PostgreSQL: a game posted as the caller posts it, followers spread
// over the nodes, one node killed mid-game and the database restarted mid-game.
#include "server/EventStreamClient.h"
#include "server/HttpClient.h"
#include "server/ServerFixture.h"
#include "server/support/NginxBalancer.h"

#include <atomic>
#include <csignal>
#include <mutex>
#include <thread>

namespace banko::server::test {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

// A player's page: follows the game through nginx and, when the stream ends, opens it again
// with the last id it saw, as a browser's EventSource does.
class ReconnectingFollower {
public:
    ReconnectingFollower(unsigned short port, std::string gameNo)
        : port_(port), gameNo_(std::move(gameNo)), thread_([this](std::stop_token stop) { run(stop); }) {}

    // The called list of the latest state it received.
    json called() {
        std::lock_guard lock(mutex_);
        return called_;
    }
    int reconnects() const { return reconnects_.load(); }
    // Whether every id it received, across reconnects, was at least the one before.
    bool idsNeverWentBack() const { return !wentBack_.load(); }

    // Waits until its latest state holds `called`.
    bool reaches(const json& called, std::chrono::seconds wait) {
        for (auto until = std::chrono::steady_clock::now() + wait; std::chrono::steady_clock::now() < until;) {
            if (this->called() == called) return true;
            std::this_thread::sleep_for(20ms);
        }
        return this->called() == called;
    }

private:
    void run(std::stop_token stop) {
        std::string lastId;
        while (!stop.stop_requested()) {
            StreamOptions options;
            if (!lastId.empty()) options.headers["Last-Event-ID"] = lastId;
            EventStreamClient stream(port_, gameNo_, options);
            while (stream.status() == 200 && !stop.stop_requested()) {
                auto event = stream.next(200ms);
                if (!event) {
                    if (stream.ended()) break;
                    continue;
                }
                if (!lastId.empty() && std::stol(event->id) < std::stol(lastId)) wentBack_ = true;
                lastId = event->id;
                if (event->name.empty()) {
                    std::lock_guard lock(mutex_);
                    called_ = json::parse(event->data)["called"];
                }
            }
            if (stop.stop_requested()) return;
            ++reconnects_;
            std::this_thread::sleep_for(100ms);
        }
    }

    unsigned short port_;
    std::string gameNo_;
    std::mutex mutex_;
    json called_ = json::array();
    std::atomic<int> reconnects_{0};
    std::atomic<bool> wentBack_{false};
    std::jthread thread_;
};

class ScaleOut : public ServerFixture {
protected:
    StoreKind storeKind() const override { return StoreKind::postgres; }
    // The nodes are started by the test itself.
    void SetUp() override {}

    PostgresCluster& cluster() { return PostgresEnvironment::cluster(); }

    // The caller's draw: its write (answered "1" or not) and its update of the same second.
    bool draw(HttpClient& caller, int number) {
        const std::string n = std::to_string(number);
        bool stored =
            caller.post(kSpille + "BankoWrite.php", writeBody("Spil i gang", n, "123456", "20:00:00", "", kHallSecret)).body ==
            "1";
        caller.post(kSpille + "BankoUpdate.php", updateBody("Spil i gang", n, "123456", "", kHallSecret));
        if (stored) answeredOne.push_back(number);
        return stored;
    }

    std::vector<int> answeredOne;
};

TEST_F(ScaleOut, AKilledNodeAndARestartedDatabaseLoseNoAnsweredPostAndNoFollower) {
    std::vector<std::unique_ptr<ServerProcess>> nodes;
    std::vector<unsigned short> ports;
    for (int i = 0; i < 3; ++i) {
        nodes.push_back(
            std::make_unique<ServerProcess>(std::vector<std::string>{"--db", database(), "--trust-proxy"}, withHallSecret()));
        ports.push_back(nodes.back()->port());
    }
    NginxBalancer nginx(ports);
    HttpClient caller(nginx.port());
    ASSERT_EQ(caller.post(kSpille + "BankoWrite.php", writeBody("Nyt spil", "00", "123456", "Nyt spil", "", kHallSecret)).body, "1");

    // Round robin spreads them: four on each node.
    std::vector<std::unique_ptr<ReconnectingFollower>> followers;
    for (int i = 0; i < 12; ++i) followers.push_back(std::make_unique<ReconnectingFollower>(nginx.port(), "123456"));
    for (auto& follower : followers) ASSERT_TRUE(follower->reaches(json::array(), 10s));

    int number = 0;
    for (; number < 10; ++number) EXPECT_TRUE(draw(caller, number + 1)) << number + 1;
    nodes[1]->stop(SIGKILL);
    for (; number < 20; ++number) draw(caller, number + 1);  // a post under way on the killed node may fail

    cluster().stop();
    for (int down = 0; down < 3; ++down) EXPECT_FALSE(draw(caller, ++number)) << "answered 1 while the database was down";
    cluster().start();
    // The caller tries its draw again until the nodes have their database back.
    ++number;
    for (auto until = std::chrono::steady_clock::now() + 30s; !draw(caller, number) && std::chrono::steady_clock::now() < until;)
        std::this_thread::sleep_for(50ms);
    ASSERT_EQ(answeredOne.back(), number) << "no post succeeded after the database came back";
    for (int more = 0; more < 5; ++more) EXPECT_TRUE(draw(caller, ++number));

    // Every post answered "1" is in the database, in the order it was answered.
    auto game = caller.get("/api/games/123456");
    ASSERT_EQ(game.status, 200) << game.body;
    const json called = json::parse(game.body)["called"];
    std::vector<int> stored = called.get<std::vector<int>>();
    std::size_t at = 0;
    for (int n : answeredOne) {
        while (at < stored.size() && stored[at] != n) ++at;
        EXPECT_LT(at, stored.size()) << n << " was answered 1 but is not stored (in order)";
    }

    // The round holds the same numbers, each archived in the transaction that stored it.
    auto round = caller.get("/api/games/123456/rounds/1");
    ASSERT_EQ(round.status, 200) << round.body;
    const json roundBody = json::parse(round.body);
    json archived = json::array();
    for (const auto& n : roundBody.at("numbers")) archived.push_back(n.at("number"));
    EXPECT_EQ(archived, called);

    // Every follower, those of the killed node too, ends with the whole list.
    int reconnected = 0;
    for (auto& follower : followers) {
        EXPECT_TRUE(follower->reaches(called, 20s)) << follower->called().dump() << " vs " << called.dump();
        EXPECT_TRUE(follower->idsNeverWentBack()) << "event ids mean the same on every node";
        reconnected += follower->reconnects() > 0;
    }
    EXPECT_GE(reconnected, 1) << "no follower was on the killed node";
}

}  // namespace
}  // namespace banko::server::test
