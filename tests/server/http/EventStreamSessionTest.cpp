// An event stream's session over a stream in memory, on the test's clock: its first state, every
// change with rising ids and nothing twice, heartbeats in a quiet spell, and a follower that stops
// reading dropped while the others are served. No wall time passes.
#include "server/http/SessionRig.h"
#include "server/support/GameKeys.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace banko::server::test {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;

// Every request follows game 123456, as the router answers a request for its event stream.
class FollowingHandler : public RequestHandler {
public:
    void handle(const Request&, Respond respond) override {
        Reply reply;
        reply.followGame = key("123456");
        respond(std::move(reply));
    }
};

// What a client made of the stream so far: its events and comments, in order.
struct Heard {
    struct Event {
        std::string name, id, data;
    };
    std::vector<Event> events;
    int comments = 0;
    std::string pending;  // an unfinished block

    // Reads what arrived; the response's header block is skipped.
    void take(MemoryStream& client) {
        pending += client.received();
        if (auto end = pending.find("\r\n\r\n"); pending.starts_with("HTTP/1.1") && end != std::string::npos)
            pending.erase(0, end + 4);
        for (auto end = pending.find("\n\n"); end != std::string::npos; end = pending.find("\n\n")) {
            std::string block = pending.substr(0, end + 1);
            pending.erase(0, end + 2);
            Event event;
            bool isEvent = false;
            for (std::size_t at = 0; at < block.size();) {
                const auto line = block.substr(at, block.find('\n', at) - at);
                at += line.size() + 1;
                if (line.starts_with(":")) ++comments;
                if (line.starts_with("event: ")) event.name = line.substr(7);
                if (line.starts_with("id: ")) event.id = line.substr(4), isEvent = true;
                if (line.starts_with("data: ")) event.data = line.substr(6);
            }
            if (isEvent) events.push_back(event);
        }
    }
    std::vector<long> ids() const {
        std::vector<long> out;
        for (const auto& e : events) out.push_back(std::stol(e.id));
        return out;
    }
};

class EventStreamSession : public ::testing::Test {
protected:
    // Commits the commands and tells the hub, as the writer does.
    void commit(std::vector<Command> commands) {
        ASSERT_TRUE(rig.store.begin(0).ok());
        for (auto& command : commands) ASSERT_TRUE(rig.store.apply(command).ok());
        auto committed = rig.store.commit();
        ASSERT_TRUE(committed.ok());
        if (!committed->changedGames.empty()) rig.hub.changed(committed->revision, committed->changedGames);
    }
    void write(const std::string& number, const std::string& message = "") {
        commit({WriteGame{key("123456"), "Spil i gang", number, "20:00:00", message}});
    }
    // The hub does what is due, then the loop and the reads run until nothing is left.
    void step() {
        rig.hub.runDue();
        rig.settle();
    }
    // Lets time pass a second at a time, doing what falls due.
    void pass(std::chrono::seconds time) {
        for (auto left = time; left > 0s; left -= 1s) {
            rig.env.clock.advance(1s);
            step();
        }
    }
    MemoryStream open(std::size_t capacity = 0, const std::string& address = "10.0.0.1") {
        MemoryStream client = rig.connect(nullptr, capacity, address);
        client.send("GET /api/games/123456/events HTTP/1.1\r\nHost: x\r\n\r\n");
        rig.settle();
        return client;
    }

    FollowingHandler handler;
    SessionRig rig{handler, {8, 8, 4, 4}};
};

TEST_F(EventStreamSession, TheStateComesFirstThenEachChangeOnceWithRisingIds) {
    write("17");
    MemoryStream client = open();
    const std::string head = client.received();
    EXPECT_TRUE(head.starts_with("HTTP/1.1 200 OK\r\n")) << head;
    EXPECT_NE(head.find("Content-Type: text/event-stream\r\n"), std::string::npos);
    EXPECT_NE(head.find("\r\n\r\nretry: 3000\n\n"), std::string::npos) << "a retry hint comes first";
    Heard heard;
    heard.pending = head.substr(head.find("\r\n\r\n") + 4);
    heard.take(client);
    ASSERT_EQ(heard.events.size(), 1u);
    EXPECT_EQ(json::parse(heard.events[0].data)["called"], json::parse("[17]"));

    commit({UpdateGame{key("123456"), "Spil i gang", "17", ""}});  // the update of every second
    write("42");
    step();
    // The listener came back (another node's news may be lost): everything is read again, and
    // the database's notice of this node's own commit comes late.
    rig.hub.recheckAll();
    step();
    rig.hub.changed(2, {key("123456")});
    step();
    heard.take(client);
    ASSERT_EQ(heard.events.size(), 2u) << "the update that changed nothing, the recheck and the late notice send nothing";
    EXPECT_EQ(json::parse(heard.events[1].data)["called"], json::parse("[17,42]"));
    EXPECT_EQ(heard.ids(), (std::vector<long>{1, 2}));
    EXPECT_FALSE(client.peerClosed());
}

// The stream follows its game first and reads its first state after, on the read pool; a change
// that comes between is in that state, and is not sent a second time.
TEST_F(EventStreamSession, AChangeWhileTheFirstStateIsReadIsSentOnce) {
    write("17");
    MemoryStream client = rig.connect();
    client.send("GET /api/games/123456/events HTTP/1.1\r\nHost: x\r\n\r\n");
    rig.io.poll();  // the session follows the game; its first read waits in the pool
    write("42");
    rig.hub.runDue();
    rig.io.restart();
    rig.io.poll();  // the change reaches the stream before its first state
    rig.settle();
    Heard heard;
    heard.take(client);
    ASSERT_EQ(heard.events.size(), 1u);
    EXPECT_EQ(heard.events[0].id, "2");
    EXPECT_EQ(json::parse(heard.events[0].data)["called"], json::parse("[17,42]"));
}

// A stream outlives the idle time of kept-alive connections, with a heartbeat comment at
// least every 15 s.
TEST_F(EventStreamSession, AQuietStreamStaysOpenWithHeartbeats) {
    MemoryStream client = open();
    Heard heard;
    heard.take(client);
    ASSERT_EQ(heard.events.size(), 1u);
    EXPECT_EQ(heard.events[0].name, "waiting");
    pass(15s);
    heard.take(client);
    EXPECT_GE(heard.comments, 1) << "a heartbeat within 15 s";
    EXPECT_EQ(heard.events.size(), 1u);
    EXPECT_FALSE(client.peerClosed());
    commit({UpdateGame{key("123456"), "Klar", "", ""}});
    step();
    heard.take(client);
    ASSERT_EQ(heard.events.size(), 2u);
    EXPECT_EQ(json::parse(heard.events[1].data)["status"], "Klar");
}

// One follower stops reading while the caller posts large messages: its writes stay stuck, it
// is dropped once its stall limit has passed, and the other follower gets every event all the while.
TEST_F(EventStreamSession, AFollowerThatStopsReadingIsDroppedWhileAnotherGetsEveryEvent) {
    write("1");
    MemoryStream stalled = open(1024, "10.0.0.2");
    MemoryStream reader = open();
    Heard heardByReader;
    heardByReader.take(reader);
    ASSERT_EQ(heardByReader.events.size(), 1u);
    ASSERT_NE(stalled.received().find("retry: 3000"), std::string::npos) << "the stalled one had its first state";

    const std::string large(12000, 'x');
    for (int n = 2; n <= 40; ++n) {
        write(std::to_string(n), large);
        step();
        heardByReader.take(reader);
        ASSERT_EQ(heardByReader.events.size(), static_cast<std::size_t>(n)) << "draw " << n;
        EXPECT_EQ(json::parse(heardByReader.events.back().data)["lastNumber"], std::to_string(n));
    }
    pass(8s);
    EXPECT_FALSE(stalled.peerClosed()) << "not dropped within its stall limit";
    pass(events::stallLimit + PushHub::tickInterval - 8s);
    EXPECT_TRUE(stalled.peerClosed()) << "the follower that stopped reading is still served";
    write("41");
    step();
    heardByReader.take(reader);
    EXPECT_EQ(json::parse(heardByReader.events.back().data)["lastNumber"], "41");
    EXPECT_FALSE(reader.peerClosed());
}

TEST_F(EventStreamSession, AShutdownEndsTheStreams) {
    MemoryStream one = open(), two = open(0, "10.0.0.2");
    rig.net->beginShutdown();
    rig.settle();
    EXPECT_TRUE(one.peerClosed());
    EXPECT_TRUE(two.peerClosed());
    EXPECT_EQ(rig.hub.followers(), 0u);
    EXPECT_EQ(rig.net->sessions(), 0u);
}

}  // namespace
}  // namespace banko::server::test
