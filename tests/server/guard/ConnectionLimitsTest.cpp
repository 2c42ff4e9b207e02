// The caps on open connections, in total and per client.
#include "server/guard/ConnectionLimits.h"

#include <gtest/gtest.h>

#include <vector>

namespace banko::server {
namespace {

TEST(ConnectionLimits, RefusesPerClientFirstAndFreesPlacesAsSlotsGo) {
    ConnectionLimits limits(5, 2);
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
    ConnectionLimits limits(3, 1000);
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

}  // namespace
}  // namespace banko::server
