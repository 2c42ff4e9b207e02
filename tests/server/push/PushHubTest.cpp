// The push hub: each change read once, its event shared by every follower of the game, on their own threads.
#include "server/push/PushHub.h"

#include "server/support/FaultInjectingStore.h"
#include "server/support/MemoryGameStore.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/post.hpp>

#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <mutex>
#include <thread>

namespace banko::server {
namespace {

namespace net = boost::asio;
using namespace std::chrono_literals;

// Keeps what the hub hands it; read from the test's thread, hence the lock.
class RecordingFollower : public Follower {
public:
    void offer(const GameEvent& event) override {
        std::lock_guard lock(mutex_);
        events_.push_back(event);
    }
    void tick(std::chrono::steady_clock::time_point) override {
        std::lock_guard lock(mutex_);
        ++ticks_;
    }
    std::vector<GameEvent> events() {
        std::lock_guard lock(mutex_);
        return events_;
    }
    int ticks() {
        std::lock_guard lock(mutex_);
        return ticks_;
    }

private:
    std::mutex mutex_;
    std::vector<GameEvent> events_;
    int ticks_ = 0;
};

// Two I/O loops on threads of their own, a store behind a fault injector, and the hub.
class PushHubTest : public ::testing::Test {
protected:
    PushHubTest() {
        for (auto& context : contexts) {
            guards.push_back(net::make_work_guard(context));
            threads.emplace_back([&context] { context.run(); });
        }
    }
    ~PushHubTest() override {
        hub.stop();
        guards.clear();
        for (auto& context : contexts) context.stop();
    }

    // Runs fn on the loop's thread and waits for it, as a session would call the hub.
    void onLoop(int loop, std::function<void()> fn) {
        std::promise<void> done;
        net::post(contexts[loop], [&] {
            fn();
            done.set_value();
        });
        done.get_future().wait();
    }
    std::shared_ptr<RecordingFollower> follow(int loop, const std::string& gameNo) {
        auto follower = std::make_shared<RecordingFollower>();
        onLoop(loop, [&] { hub.follow(gameNo, contexts[loop], follower.get(), follower); });
        followers.push_back(follower);
        return follower;
    }
    // Commits commands past the fault injector, whose calls count the hub's reads, and tells
    // the hub, as the writer does.
    void commit(std::vector<Command> commands) {
        ASSERT_TRUE(memory.begin(0).ok());
        for (auto& command : commands) ASSERT_TRUE(memory.apply(command).ok());
        auto committed = memory.commit();
        ASSERT_TRUE(committed.ok());
        hub.changed(committed->revision, committed->changedGames);
    }
    // Waits until the follower holds count events; generous, since only liveness is at stake.
    std::vector<GameEvent> awaitEvents(RecordingFollower& follower, std::size_t count) {
        for (auto deadline = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < deadline;) {
            if (follower.events().size() >= count) break;
            std::this_thread::sleep_for(2ms);
        }
        return follower.events();
    }
    // Lets everything queued on both loops run.
    void settle() {
        std::this_thread::sleep_for(50ms);
        for (int loop : {0, 1}) onLoop(loop, [] {});
    }

    MemoryGameStore memory;
    FaultInjectingStore store{memory};
    std::array<net::io_context, 2> contexts;
    std::vector<net::executor_work_guard<net::io_context::executor_type>> guards;
    std::vector<std::jthread> threads;
    std::vector<std::shared_ptr<RecordingFollower>> followers;
    PushHub hub{store, {&contexts[0], &contexts[1]}, systemEnv(), 100ms};
};

TEST_F(PushHubTest, EachChangeReachesTheFollowersOfItsGameOnceAsOneSharedEvent) {
    auto a = follow(0, "123456"), b = follow(1, "123456"), b2 = follow(1, "123456"), other = follow(0, "222222");
    commit({WriteGame{"123456", "Spil", "17", "20:00:00", "Hej"}});
    auto first = awaitEvents(*a, 1);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].revision, 1);
    EXPECT_EQ(*first[0].bytes,
              "id: 1\ndata: {\"gameNo\":\"123456\",\"status\":\"Spil\",\"lastNumber\":\"17\",\"time\":\"20:00:00\","
              "\"message\":\"Hej\",\"called\":[17]}\n\n");
    for (auto* follower : {b.get(), b2.get()}) {
        auto seen = awaitEvents(*follower, 1);
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].bytes, first[0].bytes) << "made once, shared by every follower";
    }

    commit({DeleteGame{"123456"}});
    auto gone = awaitEvents(*b, 2);
    ASSERT_EQ(gone.size(), 2u);
    EXPECT_EQ(*gone[1].bytes, "event: gone\nid: 2\ndata: {\"gameNo\":\"123456\"}\n\n");
    settle();
    EXPECT_TRUE(other->events().empty()) << "another game's follower hears nothing";
}

// The hub reads a game only when someone follows it, once per change however many follow,
// and never again for news older than what it published.
TEST_F(PushHubTest, OnlyFollowedGamesAreReadAndOldNewsIsDropped) {
    commit({WriteGame{"222222", "Spil", "1", "20:00:00", ""}});
    settle();
    EXPECT_EQ(store.calls(), 0u) << "no one follows 222222: no read";

    auto a = follow(0, "123456"), b = follow(1, "123456");
    commit({WriteGame{"123456", "Spil", "2", "20:00:00", ""}});
    awaitEvents(*a, 1);
    awaitEvents(*b, 1);
    EXPECT_EQ(store.calls(), 1u) << "one read for both followers";

    hub.changed(1, {"123456"});  // late news of an older commit
    settle();
    EXPECT_EQ(store.calls(), 1u);
    EXPECT_EQ(a->events().size(), 1u);

    onLoop(0, [&] { hub.unfollow("123456", contexts[0], a.get()); });
    commit({WriteGame{"123456", "Spil", "3", "20:00:00", ""}});
    EXPECT_EQ(awaitEvents(*b, 2).size(), 2u);
    settle();
    EXPECT_EQ(a->events().size(), 1u) << "an unfollowed stream hears nothing more";
    EXPECT_EQ(hub.followers(), 1u);
}

TEST_F(PushHubTest, AFailedReadIsTriedAgain) {
    auto a = follow(0, "123456");
    store.failAt({store.calls()});
    commit({WriteGame{"123456", "Spil", "2", "20:00:00", ""}});
    auto events = awaitEvents(*a, 1);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].revision, 1);
    EXPECT_EQ(store.calls(), 2u);
}

// Commits the hub never heard of (made by another node while its news was lost) reach the
// followers once the hub rechecks; what they already have is not sent again.
TEST_F(PushHubTest, ARecheckPublishesWhatTheHubWasNeverTold) {
    auto a = follow(0, "123456"), b = follow(1, "222222");
    commit({WriteGame{"123456", "Spil", "1", "20:00:00", ""}, WriteGame{"222222", "Spil", "1", "20:00:00", ""}});
    awaitEvents(*a, 1);
    awaitEvents(*b, 1);
    ASSERT_TRUE(memory.begin(0).ok());
    ASSERT_TRUE(memory.apply(WriteGame{"123456", "Spil", "2", "20:00:01", ""}).ok());
    ASSERT_TRUE(memory.commit().ok());  // the hub is not told
    hub.recheckAll();
    auto events = awaitEvents(*a, 2);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_NE(events[1].bytes->find("\"called\":[1,2]"), std::string::npos) << *events[1].bytes;
    settle();
    EXPECT_EQ(b->events().size(), 1u) << "222222 did not change: nothing new to send";
}

TEST_F(PushHubTest, EveryFollowerIsTickedOnItsLoop) {
    auto a = follow(0, "123456"), b = follow(1, "654321");
    for (auto deadline = std::chrono::steady_clock::now() + 10s;
         std::chrono::steady_clock::now() < deadline && (a->ticks() < 2 || b->ticks() < 2);)
        std::this_thread::sleep_for(10ms);
    EXPECT_GE(a->ticks(), 2);
    EXPECT_GE(b->ticks(), 2);
}

TEST_F(PushHubTest, AStreamOpensWithTheStateOrWaitsForTheGame) {
    auto waiting = hub.opening("123456");
    ASSERT_TRUE(waiting.ok());
    EXPECT_EQ(*waiting->bytes, "event: waiting\nid: 0\ndata: {\"gameNo\":\"123456\"}\n\n");
    commit({UpdateGame{"123456", "Klar", "", ""}});
    auto state = hub.opening("123456");
    ASSERT_TRUE(state.ok());
    EXPECT_EQ(state->revision, 1);
    EXPECT_NE(state->bytes->find("\"status\":\"Klar\""), std::string::npos);
    store.failAt({store.calls()});
    EXPECT_FALSE(hub.opening("123456").ok());
}

}  // namespace
}  // namespace banko::server
