// A round as CSV: RFC 4180 with CRLF line ends and UTF-8, every cell guarded against formulas,
// byte for byte against a fixture.
#include "server/game/RoundCsv.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace banko::server::test {
namespace {

constexpr std::int64_t kT = 1'800'000'000'000;  // 2027-01-15T08:00:00.000Z

// The file is read in binary mode so its CRLF line ends reach the byte-for-byte comparison
// untranslated.
std::string fixture() {
    std::ifstream in(BANKO_ROUND_CSV_FIXTURE, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

TEST(RoundCsv, MatchesTheFixtureWithItsQuotedAndGuardedCells) {
    RoundRecord round;
    round.round = 1;
    // The third caller time holds a comma, so its cell has to come out quoted; received times sit
    // 1500 and 2250 ms after kT.
    round.numbers = {{1, 17, kT, "20:00:00"}, {2, 42, kT + 1500, "20:00:01"}, {3, 90, kT + 2250, "20:00,02"}};
    // The names open with =, +, -, @ and a tab, or carry a quote, a comma or a newline; "Ole=Ok"
    // has its = only inside.
    round.claims = {
        {kT + 1500, "Anna", "0012-3", "1 række"},
        {kT + 2250, "=HYPERLINK(\"http://x\")", "", ""},
        {kT + 2250, "+45 1234", "", ""},
        {kT + 2250, "-1", "", ""},
        {kT + 2250, "@SUM(A1)", "", ""},
        {kT + 2250, "\tTab", "", ""},
        {kT + 3000, "Bo \"Store\", Ærø", "0345-1", "forkert kode, tjek pladen"},
        {kT + 3000, "Linje\nto", "", ""},
        {kT + 3000, "Ole=Ok", "", ""},
    };
    EXPECT_EQ(roundCsv(round), fixture());
}

TEST(RoundCsv, ARoundWithNothingInItHasItsTwoHeaders) {
    // An empty round still writes both header rows, each ending in CRLF, with an empty line
    // between them.
    EXPECT_EQ(roundCsv(RoundRecord{}), "seq,number,received_at,caller_time\r\n\r\nclaimed_at,name,card,verdict\r\n");
}

TEST(RoundCsv, ACarriageReturnFirstIsGuardedAndQuoted) {
    // A leading carriage return gets the apostrophe guard, and because the cell holds a CR it is
    // also quoted; an empty cell stays bare, with no quotes.
    EXPECT_EQ(csvCell("\r=1"), "\"'\r=1\"");
    EXPECT_EQ(csvCell(""), "");
}

}  // namespace
}  // namespace banko::server::test
