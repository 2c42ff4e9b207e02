// Client addresses as the limits see them.
#include "server/guard/ClientAddress.h"

#include <gtest/gtest.h>

namespace banko::server {
namespace {

// IPv4-mapped IPv6 turns into plain IPv4, hex is lowercased, zero runs are compressed and a zone
// id is dropped. Host names, out-of-range octets, spaces, lists, prefixes and overlong text give
// no value.
TEST(ClientAddress, OnlyIpLiteralsAreAddresses) {
    EXPECT_EQ(canonicalAddress("10.0.0.1"), "10.0.0.1");
    EXPECT_EQ(canonicalAddress("::FFFF:10.0.0.1"), "10.0.0.1");
    EXPECT_EQ(canonicalAddress("2001:DB8:0:0::1"), "2001:db8::1");
    EXPECT_EQ(canonicalAddress("fe80::1%eth0"), "fe80::1");
    for (const char* bad : {"", "localhost", "10.0.0.256", "10.0.0.1 ", "10.0.0.1,10.0.0.2", "1::2::3", "10.0.0.1/8",
                            "01234567890123456789012345678901234567890123456789"})
        EXPECT_FALSE(canonicalAddress(bad).has_value()) << bad;
}

// Anything in 127/8, ::1 and the mapped form of a 127 address count as loopback; unspecified
// addresses and names do not.
TEST(ClientAddress, LoopbackIsAllOf127And1) {
    for (const char* yes : {"127.0.0.1", "127.255.0.9", "::1", "::ffff:127.0.0.1"}) EXPECT_TRUE(isLoopbackAddress(yes)) << yes;
    for (const char* no : {"0.0.0.0", "::", "10.0.0.1", "::2", "128.0.0.1", "localhost", ""})
        EXPECT_FALSE(isLoopbackAddress(no)) << no;
}

// IPv4 and mapped addresses stay keyed per address, while IPv6 collapses to its first 64 bits;
// text that is not an address is kept as its own key.
TEST(ClientAddress, IPv6IsKeyedBySlash64) {
    EXPECT_EQ(limitKey("10.0.0.1"), "10.0.0.1");
    EXPECT_EQ(limitKey("::ffff:10.0.0.1"), "10.0.0.1");
    EXPECT_EQ(limitKey("2001:db8:1:2:aaaa:bbbb:cccc:dddd"), "2001:db8:1:2::/64");
    // ::1 and ffff:: under the same 2001:db8:1:2 prefix share one key, so one client cannot dodge
    // a limit by hopping within its /64.
    EXPECT_EQ(limitKey("2001:db8:1:2::1"), limitKey("2001:DB8:1:2:ffff::"));
    EXPECT_NE(limitKey("2001:db8:1:2::1"), limitKey("2001:db8:1:3::1"));
    EXPECT_EQ(limitKey("unknown"), "unknown");
}

}  // namespace
}  // namespace banko::server
