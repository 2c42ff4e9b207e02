// SIGKILL in the middle of a stream of writes never loses a write that was answered "1".
#include "server/ServerFixture.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <random>
#include <thread>

namespace banko::server::test {
namespace {

using nlohmann::json;

constexpr int kRounds = 60;
constexpr int kWriters = 4;

// What one writer thread had confirmed when the server died.
struct Confirmed {
    std::string gameNo;
    int writes = 0;   // BankoWrite of 1, 2, 3, ... answered "1"
    int updates = 0;  // BankoUpdate after write n answered "1"; both carry the message "m<n>"
};

class Crash : public ServerFixture {};

TEST_F(Crash, NoAnsweredWriteIsLostWhenTheServerIsKilled) {
    std::mt19937 random(20240601);
    std::vector<Confirmed> previous;
    int checkedWrites = 0;

    auto verify = [&](const std::vector<Confirmed>& confirmed) {
        for (const auto& c : confirmed) {
            auto g = game(c.gameNo);
            if (c.writes == 0 && c.updates == 0 && !g) continue;
            ASSERT_TRUE(g.has_value()) << c.gameNo;
            // Writes go out in order 1, 2, 3 ...: the list must hold at least every confirmed one,
            // and nothing but a prefix of that sequence.
            const auto& called = g->at("called");
            ASSERT_GE(static_cast<int>(called.size()), c.writes) << c.gameNo;
            for (std::size_t i = 0; i < called.size(); ++i) ASSERT_EQ(called[i], static_cast<int>(i + 1)) << c.gameNo;
            // The message moves forward only: it never falls behind a confirmed post.
            std::string message = g->at("message");
            ASSERT_EQ(message.substr(0, 1), "m") << c.gameNo;
            EXPECT_GE(std::stoi(message.substr(1)), std::max(c.writes, c.updates)) << c.gameNo;
            checkedWrites += c.writes + c.updates;
        }
    };

    for (int round = 0; round < kRounds; ++round) {
        if (round > 0) startServer();
        verify(previous);
        if (HasFatalFailure()) return;

        std::vector<Confirmed> confirmed(kWriters);
        std::atomic<bool> dead{false};
        std::vector<std::thread> writers;
        for (int w = 0; w < kWriters; ++w) {
            confirmed[w].gameNo = std::to_string(100000 + round * 10 + w);
            writers.emplace_back([&, w] {
                HttpClient own(server->port());
                Confirmed& c = confirmed[w];
                for (int i = 1; i <= 90 && !dead; ++i) {
                    auto r = own.post(kSpille + "BankoWrite.php", writeBody("Spil", std::to_string(i), c.gameNo, "20:00:00", "m" + std::to_string(i)));
                    if (r.body != "1") return;
                    c.writes = i;
                    auto u = own.post(kSpille + "BankoUpdate.php", updateBody("Spil", std::to_string(i), c.gameNo, "m" + std::to_string(i)));
                    if (u.body != "1") return;
                    c.updates = i;
                }
            });
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(2, 40)(random)));
        server->stop(SIGKILL);
        dead = true;
        for (auto& t : writers) t.join();
        previous = confirmed;
    }
    startServer();
    verify(previous);
    EXPECT_GT(checkedWrites, kRounds) << "the kills must land in the middle of the stream";
}

}  // namespace
}  // namespace banko::server::test
