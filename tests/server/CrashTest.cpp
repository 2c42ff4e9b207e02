// SIGKILL in the middle of a stream of writes never loses a write that was answered "1", nor its
// place in the game's round.
#include "server/ServerFixture.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <random>
#include <sys/wait.h>
#include <thread>

namespace banko::server::test {
namespace {

using nlohmann::json;

constexpr int kWriters = 4;

// What one writer thread had confirmed when the server died.
struct Confirmed {
    std::string gameNo;
    int writes = 0;   // BankoWrite of 1, 2, 3, ... answered "1"
    int updates = 0;  // BankoUpdate after write n answered "1"; both carry the message "m<n>"
};

class Crash : public ServerFixture {
protected:
    // Rounds of: four clients stream writes and updates, the server gets sig at a random
    // moment, a restarted server must hold every post that was answered "1".
    void killMidStream(int sig, int rounds) {
        std::mt19937 random(20240601 + sig);
        std::vector<Confirmed> previous;
        int checked = 0;
        for (int round = 0; round < rounds; ++round) {
            if (round > 0) startServer();
            checked += verify(previous);
            if (HasFatalFailure()) return;

            std::vector<Confirmed> confirmed(kWriters);
            std::atomic<bool> dead{false};
            std::atomic<int> otherReplies{0};
            std::vector<std::thread> writers;
            for (int w = 0; w < kWriters; ++w) {
                confirmed[w].gameNo = std::to_string(100000 + round * 10 + w);
                writers.emplace_back([&, w] {
                    HttpClient own(server->port());
                    Confirmed& c = confirmed[w];
                    auto sent = [&](const HttpResult& r) {
                        // A post is answered "1" or its connection ends; no third outcome.
                        if (r.status != 0 && r.body != "1") ++otherReplies;
                        return r.body == "1";
                    };
                    for (int i = 1; i <= 90 && !dead; ++i) {
                        std::string n = std::to_string(i), message = "m" + n;
                        if (!sent(own.post(kSpille + "BankoWrite.php", writeBody("Spil", n, c.gameNo, "20:00:00", message)))) return;
                        c.writes = i;
                        if (!sent(own.post(kSpille + "BankoUpdate.php", updateBody("Spil", n, c.gameNo, message)))) return;
                        c.updates = i;
                    }
                });
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(2, 40)(random)));
            int status = server->stop(sig);
            dead = true;
            for (auto& t : writers) t.join();
            if (sig != SIGKILL) {
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "round " << round;
                EXPECT_EQ(otherReplies, 0) << "a post under way at shutdown is still answered";
            }
            previous = confirmed;
        }
        startServer();
        checked += verify(previous);
        EXPECT_GT(checked, rounds) << "the signals must land in the middle of the stream";
    }

    // Checks the games of one round; returns how many confirmed posts it covered.
    int verify(const std::vector<Confirmed>& confirmed) {
        int checked = 0;
        for (const auto& c : confirmed) {
            auto g = game(c.gameNo);
            if (c.writes == 0 && c.updates == 0 && !g) continue;
            EXPECT_TRUE(g.has_value()) << c.gameNo;
            if (!g) continue;
            // Writes go out in order 1, 2, 3 ...: the list must hold at least every confirmed one,
            // and nothing but a prefix of that sequence.
            const auto& called = g->at("called");
            EXPECT_GE(static_cast<int>(called.size()), c.writes) << c.gameNo;
            for (std::size_t i = 0; i < called.size(); ++i) EXPECT_EQ(called[i], static_cast<int>(i + 1)) << c.gameNo;
            // Each draw went into the game's round in the transaction that stored it.
            auto round = client->get("/api/games/" + c.gameNo + "/rounds/1");
            EXPECT_EQ(round.status, 200) << c.gameNo;
            if (round.status == 200) {
                const json body = json::parse(round.body);
                json archived = json::array();
                for (const auto& n : body.at("numbers")) archived.push_back(n.at("number"));
                EXPECT_EQ(archived, called) << c.gameNo;
            }
            // The message moves forward only: it never falls behind a confirmed post.
            std::string message = g->at("message");
            EXPECT_EQ(message.substr(0, 1), "m") << c.gameNo;
            if (message.size() > 1) {
                EXPECT_GE(std::stoi(message.substr(1)), std::max(c.writes, c.updates)) << c.gameNo;
            }
            checked += c.writes + c.updates;
        }
        return checked;
    }
};

TEST_F(Crash, NoAnsweredWriteIsLostWhenTheServerIsKilled) { killMidStream(SIGKILL, 60); }

TEST_F(Crash, SigtermAnswersThePostsUnderWayAndKeepsThem) { killMidStream(SIGTERM, 10); }

}  // namespace
}  // namespace banko::server::test
