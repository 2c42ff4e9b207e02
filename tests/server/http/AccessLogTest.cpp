// What a request looks like in the access log: escaped, cut short, query values masked.
#include "server/http/AccessLog.h"

#include <gtest/gtest.h>

namespace banko::server {
namespace {

// Control bytes, DEL, the quote, the backslash and every byte above ASCII become lowercase \xNN,
// so UTF-8 and the ESC of a colour code are escaped byte by byte.
TEST(AccessLog, EscapesEveryByteThatCouldForgeOrGarbleALine) {
    EXPECT_EQ(escapeForLog("plain /text?a=1"), "plain /text?a=1");
    EXPECT_EQ(escapeForLog("a\nb\r\x01\x7f\"\\"), "a\\x0ab\\x0d\\x01\\x7f\\x22\\x5c");
    EXPECT_EQ(escapeForLog("S\xC3\xB8ren \x1b[31m"), "S\\xc3\\xb8ren \\x1b[31m");
}

// The second argument caps the output, "..." included; "abcdefg" at 6 keeps three letters. At 9,
// "ab\x0a..." fits exactly, while "abc\x0a..." would need 10, so the escape is dropped whole.
TEST(AccessLog, CutsLongTextAtAWholeEscape) {
    EXPECT_EQ(escapeForLog("abcdef", 6), "abcdef");
    EXPECT_EQ(escapeForLog("abcdefg", 6), "abc...");
    EXPECT_EQ(escapeForLog("ab\ncdefg", 9), "ab\\x0a...") ;
    EXPECT_EQ(escapeForLog("abc\ndefg", 9), "abc...") << "never half an escape";
    // Targets stay within 300 bytes even when every byte grows fourfold.
    EXPECT_LE(targetForLog("/" + std::string(8000, 'a')).size(), 300u);
    EXPECT_LE(targetForLog("/" + std::string(8000, '\x01')).size(), 300u);
}

TEST(AccessLog, QueryValuesNeverReachTheLog) {
    struct Case {
        std::string target, logged;
    };
    // Each value after the first = becomes *, so "x==1" masks "=1". Empty values, keys with no =,
    // and stray & are kept, and keys are escaped.
    const std::vector<Case> cases{
        {"/a/b", "/a/b"},
        {"/a?secretWord=83kwzt5hn6", "/a?secretWord=*"},
        {"/a?x=1&y=&z&secretWord=s%20ecret", "/a?x=*&y=&z&secretWord=*"},
        {"/a?", "/a?"},
        {"/a?&&x=1&", "/a?&&x=*&"},
        {"/a?x==1", "/a?x=*"},
        {"/a?n\xC3\xA6vn=v\xC3\xA6rdi", "/a?n\\xc3\\xa6vn=*"},
    };
    for (const auto& c : cases) EXPECT_EQ(targetForLog(c.target), c.logged) << c.target;
    std::string many = "/a?";
    // 2000 pairs run past the cap, and no secret may show, cut short or whole.
    for (int i = 0; i < 2000; ++i) many += "secretWord=hunter2&";
    EXPECT_EQ(targetForLog(many).find("hunter2"), std::string::npos);
    EXPECT_LE(targetForLog(many).size(), 300u);
}

}  // namespace
}  // namespace banko::server
