// The caps on open connections and event streams, in total and per client.
#include "server/guard/ConnectionLimits.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace banko::server {
namespace {

TEST(ConnectionLimits, RefusesPerClientFirstAndFreesPlacesAsSlotsGo) {
    ConnectionLimits limits({.total = 5, .perClient = 2, .streams = 5, .streamsPerClient = 5});
    std::vector<ConnectionLimits::Slot> open;
    for (int i = 0; i < 2; ++i) {
        auto admission = limits.admit("a");
        ASSERT_TRUE(admission.slot.held());
        open.push_back(std::move(admission.slot));
    }
    auto third = limits.admit("a");
    EXPECT_FALSE(third.slot.held());
    EXPECT_FALSE(third.serverFull) << "refused for its own count";
    EXPECT_TRUE(limits.admit("b").slot.held()) << "another client still gets in";
    open.pop_back();
    EXPECT_TRUE(limits.admit("a").slot.held()) << "a closed connection frees its place";
}

TEST(ConnectionLimits, TheTotalCapHoldsAcrossClients) {
    ConnectionLimits limits({.total = 3, .perClient = 1000, .streams = 3, .streamsPerClient = 1000});
    std::vector<ConnectionLimits::Slot> open;
    for (const char* key : {"a", "b", "c"}) open.push_back(std::move(limits.admit(key).slot));
    auto fourth = limits.admit("d");
    EXPECT_FALSE(fourth.slot.held());
    EXPECT_TRUE(fourth.serverFull);
    ConnectionLimits::Slot moved = std::move(open.front());
    open.erase(open.begin());
    EXPECT_FALSE(limits.admit("d").slot.held()) << "a moved slot still holds its place";
    moved = ConnectionLimits::Slot{};
    EXPECT_TRUE(limits.admit("d").slot.held());
}

// A connection that becomes an event stream leaves the connection counts for the stream
// counts, under the key of the player it serves (behind a proxy, not the proxy's). Streams
// never take the places kept for requests.
TEST(ConnectionLimits, StreamsCountUnderTheirOwnCapsAndLeaveRoomForRequests) {
    using Admission = ConnectionLimits::StreamAdmission;
    ConnectionLimits limits({.total = 6, .perClient = 2, .streams = 4, .streamsPerClient = 2});
    auto stream = [&](const std::string& player) {
        ConnectionLimits::Slot slot = limits.admit("proxy").slot;
        EXPECT_TRUE(slot.held());
        Admission admission = limits.admitStream(slot, player);
        EXPECT_TRUE(slot.held()) << "a refused stream keeps its connection's place";
        EXPECT_EQ(slot.isStream(), admission == Admission::admitted);
        return std::make_pair(admission, std::move(slot));
    };
    std::vector<ConnectionLimits::Slot> open;
    for (const char* player : {"p1", "p1"}) {
        auto [admission, slot] = stream(player);
        EXPECT_EQ(admission, Admission::admitted);
        open.push_back(std::move(slot));
    }
    EXPECT_EQ(stream("p1").first, Admission::tooManyFromClient);
    for (const char* player : {"p2", "p3"}) open.push_back(stream(player).second);
    EXPECT_EQ(stream("p4").first, Admission::serverFull) << "four streams at most";

    // Four streams and two connections fill the six places; a stream that ends frees one.
    open.push_back(limits.admit("proxy").slot);
    open.push_back(limits.admit("other").slot);
    EXPECT_TRUE(open.back().held());
    auto full = limits.admit("third");
    EXPECT_FALSE(full.slot.held());
    EXPECT_TRUE(full.serverFull);
    open.erase(open.begin());
    EXPECT_TRUE(limits.admit("third").slot.held());
}

}  // namespace
}  // namespace banko::server
