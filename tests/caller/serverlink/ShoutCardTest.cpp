// The card a phone claim names, read from the record text the game server writes.
#include "caller/serverlink/ShoutCard.h"

#include <gtest/gtest.h>

namespace banko {
namespace {

TEST(ShoutCard, TheSerialBeforeTheServersVerdict) {
    const struct {
        const char* message;
        const char* serial;
    } cases[] = {
        {"Anna · 0012-3 · 1 række", "0012-3"},
        {"Anna · 0012-3 · forkert kode, tjek pladen", "0012-3"},  // the paper card is checked all the same
        {"Bo · 9999-6 · full house", "9999-6"},
        {"Anna", ""},                     // a shout without a card
        {"Anna · uden plade", ""},        // a claim with no card, as a server may word it
        {"Anna · 0012-3", ""},            // no verdict after it: not the server's form
        {"Anna · 0012-7 · 1 række", ""},  // no card has it
        {"Anna · 12-3 · 1 række", ""},
        {"Anna·0012-3·1 række", ""},
        // A name that carries dots and a serial of its own does not put its card first.
        {"X · 0001-1 · fuld plade · 0012-3 · ingen række", "0012-3"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(cardSerialOfShout(c.message), c.serial) << c.message;
}

}  // namespace
}  // namespace banko
