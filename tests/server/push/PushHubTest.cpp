// The push hub: each change read once, its event shared by every follower of the game, on their
// own loops. The test drives the hub and both loops itself, on a clock it moves: no wall time.
#include "server/push/PushHub.h"

#include "server/support/FaultInjectingStore.h"
#include "server/support/GameKeys.h"
#include "server/support/MemoryGameStore.h"
#include "server/support/TestEnv.h"

#include <gtest/gtest.h>

#include <array>

namespace banko::server {
namespace {

using test::key;

namespace net = boost::asio;
using namespace std::chrono_literals;

// Keeps what the hub hands it.
class RecordingFollower : public Follower {
public:
    void offer(const GameEvent& event) override { events.push_back(event); }
    void tick(std::chrono::steady_clock::time_point) override { ++ticks; }
    std::vector<GameEvent> events;
    int ticks = 0;
};

// Two I/O loops the test runs itself, a store behind a fault injector, and the hub.
class PushHubTest : public ::testing::Test {
protected:
    ~PushHubTest() override { hub.stop(); }

    std::shared_ptr<RecordingFollower> follow(int loop, const std::string& gameNo) {
        auto follower = std::make_shared<RecordingFollower>();
        hub.follow(key(gameNo), contexts[loop], follower.get(), follower);
        followers.push_back(follower);
        return follower;
    }
    void unfollow(int loop, const std::string& gameNo, RecordingFollower& follower) {
        hub.unfollow(key(gameNo), contexts[loop], &follower);
    }
    // Commits commands past the fault injector, whose calls count the hub's reads, and tells
    // the hub, as the writer does; returns the revision the commit made.
    Revision commit(std::vector<Command> commands) {
        EXPECT_TRUE(memory.begin(0).ok());
        for (auto& command : commands) EXPECT_TRUE(memory.apply(command).ok());
        auto committed = memory.commit();
        EXPECT_TRUE(committed.ok());
        if (!committed.ok()) return 0;
        hub.changed(committed->revision, committed->changedGames);
        return committed->revision;
    }
    // Lets the hub do what is due now, then both loops run what it posted to them.
    void run() {
        hub.runDue();
        for (auto& context : contexts) {
            context.restart();
            context.poll();
        }
    }

    test::TestEnv env;
    MemoryGameStore memory;
    FaultInjectingStore store{memory};
    std::array<net::io_context, 2> contexts;
    std::vector<std::shared_ptr<RecordingFollower>> followers;
    PushHub hub{store, {&contexts[0], &contexts[1]}, env.env(), PushHub::Drive::byCaller};
};

TEST_F(PushHubTest, EachChangeReachesTheFollowersOfItsGameOnceAsOneSharedEvent) {
    auto a = follow(0, "123456"), b = follow(1, "123456"), b2 = follow(1, "123456"), other = follow(0, "222222");
    commit({WriteGame{key("123456"), "Spil", "17", "20:00:00", "Hej"}});
    run();
    ASSERT_EQ(a->events.size(), 1u);
    EXPECT_EQ(a->events[0].revision, 1);
    EXPECT_EQ(*a->events[0].bytes,
              "id: 1\ndata: {\"gameNo\":\"123456\",\"status\":\"Spil\",\"lastNumber\":\"17\",\"time\":\"20:00:00\","
              "\"message\":\"Hej\",\"called\":[17]}\n\n");
    for (auto* follower : {b.get(), b2.get()}) {
        ASSERT_EQ(follower->events.size(), 1u);
        EXPECT_EQ(follower->events[0].bytes, a->events[0].bytes) << "made once, shared by every follower";
    }

    commit({DeleteGame{key("123456")}});
    run();
    ASSERT_EQ(b->events.size(), 2u);
    EXPECT_EQ(*b->events[1].bytes, "event: gone\nid: 2\ndata: {\"gameNo\":\"123456\"}\n\n");
    EXPECT_TRUE(other->events.empty()) << "another game's follower hears nothing";
}

// The hub reads a game only when someone follows it, once per change however many follow,
// and never again for news older than what it published.
TEST_F(PushHubTest, OnlyFollowedGamesAreReadAndOldNewsIsDropped) {
    commit({WriteGame{key("222222"), "Spil", "1", "20:00:00", ""}});
    run();
    EXPECT_EQ(store.calls(), 0u) << "no one follows 222222: no read";

    auto a = follow(0, "123456"), b = follow(1, "123456");
    commit({WriteGame{key("123456"), "Spil", "2", "20:00:00", ""}});
    run();
    EXPECT_EQ(a->events.size(), 1u);
    EXPECT_EQ(b->events.size(), 1u);
    EXPECT_EQ(store.calls(), 1u) << "one read for both followers";

    hub.changed(1, {key("123456")});  // late news of an older commit
    run();
    EXPECT_EQ(store.calls(), 1u);
    EXPECT_EQ(a->events.size(), 1u);

    unfollow(0, "123456", *a);
    commit({WriteGame{key("123456"), "Spil", "3", "20:00:00", ""}});
    run();
    EXPECT_EQ(b->events.size(), 2u);
    EXPECT_EQ(a->events.size(), 1u) << "an unfollowed stream hears nothing more";
    EXPECT_EQ(hub.followers(), 1u);
}

// The writer and the database's NOTIFY both announce a commit of this node: the store is read
// once for it, whichever comes first, and whenever the second comes.
TEST_F(PushHubTest, TheSameRevisionAnnouncedTwiceIsReadOnce) {
    auto a = follow(0, "123456");
    const Revision revision = commit({WriteGame{key("123456"), "Spil", "2", "20:00:00", ""}});
    hub.changed(revision, {key("123456")});
    run();
    EXPECT_EQ(store.calls(), 1u);
    hub.changed(revision, {key("123456")});
    run();
    EXPECT_EQ(store.calls(), 1u) << "news of what is already published reads nothing";
    EXPECT_EQ(a->events.size(), 1u);
}

// A follower leaves from anywhere in a game's list, the first and the last included, and the
// ones left keep getting every change; so do followers that come after.
TEST_F(PushHubTest, FollowersLeaveFromAnyPlaceAndTheOthersStillHearEveryChange) {
    auto first = follow(0, "123456"), middle = follow(0, "123456"), last = follow(0, "123456");
    unfollow(0, "123456", *first);
    unfollow(0, "123456", *last);
    commit({WriteGame{key("123456"), "Spil", "2", "20:00:00", ""}});
    run();
    EXPECT_EQ(middle->events.size(), 1u) << "the middle one kept its place";
    EXPECT_TRUE(first->events.empty());
    EXPECT_TRUE(last->events.empty());

    auto later = follow(0, "123456");
    unfollow(0, "123456", *middle);
    unfollow(0, "123456", *middle);  // twice: the second finds nothing to remove
    commit({WriteGame{key("123456"), "Spil", "3", "20:00:00", ""}});
    run();
    EXPECT_EQ(later->events.size(), 1u);
    EXPECT_EQ(middle->events.size(), 1u);
    EXPECT_EQ(hub.followers(), 1u);
}

TEST_F(PushHubTest, AFailedReadIsTriedAgainASecondLater) {
    auto a = follow(0, "123456");
    store.failAt({store.calls()});
    commit({WriteGame{key("123456"), "Spil", "2", "20:00:00", ""}});
    run();
    EXPECT_TRUE(a->events.empty());
    run();
    EXPECT_EQ(store.calls(), 1u) << "not tried again at once";
    env.clock.advance(1s);
    run();
    ASSERT_EQ(a->events.size(), 1u);
    EXPECT_EQ(a->events[0].revision, 1);
    EXPECT_EQ(store.calls(), 2u);
    EXPECT_TRUE(env.log.mentions("cannot read game 123456 to publish it"));
}

// Commits the hub never heard of (made by another node while its news was lost) reach the
// followers once the hub rechecks; what they already have is not sent again.
TEST_F(PushHubTest, ARecheckPublishesWhatTheHubWasNeverToldAndNothingElse) {
    auto a = follow(0, "123456"), b = follow(1, "222222");
    commit({WriteGame{key("123456"), "Spil", "1", "20:00:00", ""}, WriteGame{key("222222"), "Spil", "1", "20:00:00", ""}});
    run();
    ASSERT_TRUE(memory.begin(0).ok());
    ASSERT_TRUE(memory.apply(WriteGame{key("123456"), "Spil", "2", "20:00:01", ""}).ok());
    ASSERT_TRUE(memory.commit().ok());  // the hub is not told
    hub.recheckAll();
    run();
    ASSERT_EQ(a->events.size(), 2u);
    EXPECT_NE(a->events[1].bytes->find("\"called\":[1,2]"), std::string::npos) << *a->events[1].bytes;
    EXPECT_EQ(b->events.size(), 1u) << "222222 did not change: nothing new to send";

    // A recheck with no write since (the listener came back once more) sends nothing at all.
    hub.recheckAll();
    run();
    EXPECT_EQ(a->events.size(), 2u);
    EXPECT_EQ(b->events.size(), 1u);
}

TEST_F(PushHubTest, EveryFollowerIsTickedOnItsLoopOncePerInterval) {
    auto a = follow(0, "123456"), b = follow(1, "654321");
    run();
    EXPECT_EQ(a->ticks, 0) << "no tick before its time";
    env.clock.advance(PushHub::tickInterval - 1ms);
    run();
    EXPECT_EQ(a->ticks, 0);
    env.clock.advance(1ms);
    run();
    EXPECT_EQ(a->ticks, 1);
    EXPECT_EQ(b->ticks, 1);
    run();
    EXPECT_EQ(a->ticks, 1) << "one tick per interval";
    env.clock.advance(PushHub::tickInterval);
    run();
    EXPECT_EQ(a->ticks, 2);
    EXPECT_EQ(b->ticks, 2);
}

TEST_F(PushHubTest, AStreamOpensWithTheStateOrWaitsForTheGame) {
    auto waiting = hub.opening(key("123456"));
    ASSERT_TRUE(waiting.ok());
    EXPECT_EQ(*waiting->bytes, "event: waiting\nid: 0\ndata: {\"gameNo\":\"123456\"}\n\n");
    commit({UpdateGame{key("123456"), "Klar", "", ""}});
    auto state = hub.opening(key("123456"));
    ASSERT_TRUE(state.ok());
    EXPECT_EQ(state->revision, 1);
    EXPECT_NE(state->bytes->find("\"status\":\"Klar\""), std::string::npos);
    store.failAt({store.calls()});
    EXPECT_FALSE(hub.opening(key("123456")).ok());
}

}  // namespace
}  // namespace banko::server
