// Checks on game numbers, last numbers, UTF-8 texts and claim names.
#include "server/game/Validation.h"
#include "server/guard/SecretCheck.h"

#include <gtest/gtest.h>

namespace banko::server {
namespace {

TEST(Validation, GameNumberIsExactlySixDigits) {
    for (const char* good : {"123456", "000000", "999999"}) EXPECT_TRUE(isGameNumber(good)) << good;
    for (const char* bad : {"", "12345", "1234567", "12345a", " 12345", "12345\n", "１２３４５６", "-12345"})
        EXPECT_FALSE(isGameNumber(bad)) << bad;
}

TEST(Validation, LastNumberIsEmptyDoubleZeroOrOneToNinety) {
    for (const char* good : {"", "00", "1", "9", "10", "42", "89", "90"}) EXPECT_TRUE(isLastNumber(good)) << good;
    for (const char* bad : {"0", "000", "01", "91", "99", "100", "-1", "4 2", " 42", "42 ", "x", "+5"})
        EXPECT_FALSE(isLastNumber(bad)) << bad;
    EXPECT_EQ(calledNumber("90"), 90);
    EXPECT_EQ(calledNumber("7"), 7);
    EXPECT_FALSE(calledNumber("00").has_value());
    EXPECT_FALSE(calledNumber("").has_value());
}

TEST(Validation, Utf8) {
    for (const char* good : {"", "abc", "\xC3\xA6\xC3\xB8\xC3\xA5", "\xE2\x82\xAC", "\xF0\x9F\x8E\xB1"})
        EXPECT_TRUE(isValidUtf8(good)) << good;
    for (const char* bad : {"\xC3", "\xC3\x28", "\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xFF", "a\x80"})
        EXPECT_FALSE(isValidUtf8(bad));
}

TEST(Validation, ClaimNameIsTrimmedAndOneToFortyCharacters) {
    EXPECT_EQ(claimName("Anna"), "Anna");
    EXPECT_EQ(claimName("  Anna Hansen \t\n"), "Anna Hansen");
    EXPECT_EQ(claimName("S\xC3\xB8ren"), "S\xC3\xB8ren");
    EXPECT_EQ(claimName(std::string(40, 'x')), std::string(40, 'x'));
    // 40 two-byte letters are 40 characters, not 80.
    std::string fortyAe;
    for (int i = 0; i < 40; ++i) fortyAe += "\xC3\xA6";
    EXPECT_EQ(claimName(fortyAe), fortyAe);
    EXPECT_FALSE(claimName(fortyAe + "\xC3\xA6").has_value());
    EXPECT_FALSE(claimName(std::string(41, 'x')).has_value());
    for (const char* bad : {"", "   ", "An\nna", "An\x01na", "Anna&item3=000000", "a=b", "50%", "a+b", "\xC3"})
        EXPECT_FALSE(claimName(bad).has_value()) << bad;
}

TEST(Validation, ClaimNameShowsSomethingAndSteersNothing) {
    // Format and direction characters hide or reorder what the hall reads.
    for (const char* steering : {"\u202eanna", "An\u200bna", "Anna\u200d", "\u2066Bo\u2069", "\ufeffBo", "Bo\u00ad",
                                 "Bo\u2028", "Bo\U000E0041", "Bo\uFFFF"})
        EXPECT_FALSE(claimName(steering).has_value()) << steering;
    // Nothing visible: spaces of every kind, fillers, lone combining marks.
    for (const char* blank : {"\u00a0", "\u3000\u2003", "\u3164", "\u0301\u0302", "\ufe0f", "\u2800"})
        EXPECT_FALSE(claimName(blank).has_value()) << blank;
    // Visible text with such marks, and scripts other than Latin, are fine.
    for (const char* good : {"Ren\u00e9e", "e\u0301", "\u00a0Bo", "\u4e2d\u6587", "\u05e9\u05dc\u05d5\u05dd", "\U0001F3B1"})
        EXPECT_TRUE(claimName(good).has_value()) << good;
}

// A record reads "name · verdict": a name with the middle dot or a look-alike could carry a verdict
// of its own making ("Anna · 0001-1 · fuld plade").
TEST(Validation, ClaimNameHoldsNoVerdictSeparator) {
    for (const char* dot : {"\u00b7", "\u0387", "\u2022", "\u2027", "\u2219", "\u22c5", "\u2e31", "\u30fb", "\ua78f",
                            "\uff65"}) {
        const std::string name = std::string("Anna ") + dot + " 0001-1 " + dot + " fuld plade";
        EXPECT_FALSE(claimName(name).has_value()) << name;
    }
    for (const char* good : {"Anna - 0001-1", "Anna. B", "Anne-Marie", "Bo \u2605"})
        EXPECT_TRUE(claimName(good).has_value()) << good;
}

TEST(SecretCheck, MatchesOnlyTheExactSecret) {
    SecretCheck check("83kwzt5hn6");
    EXPECT_TRUE(check.matches("83kwzt5hn6"));
    for (const char* bad : {"", "83kwzt5hn", "83kwzt5hn6 ", "83KWZT5HN6", "83kwzt5hn7", "x83kwzt5hn6"})
        EXPECT_FALSE(check.matches(bad)) << bad;
}

}  // namespace
}  // namespace banko::server
