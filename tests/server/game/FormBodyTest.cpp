// Decoding of form bodies, as escaped and as unescaped callers send them.
#include "server/game/FormBody.h"

#include <gtest/gtest.h>

namespace banko::server {
namespace {

struct FormCase {
    const char* body;
    FormFields expected;
};

class FormBodyTest : public ::testing::TestWithParam<FormCase> {};

TEST_P(FormBodyTest, DecodesFields) {
    auto fields = decodeForm(GetParam().body);
    ASSERT_TRUE(fields.has_value());
    EXPECT_EQ(*fields, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Bodies, FormBodyTest,
    ::testing::Values(
        FormCase{"", {}},
        FormCase{"item1=123456", {{"item1", "123456"}}},
        FormCase{"secretWord=x&item1=A&item2=&item3=C", {{"secretWord", "x"}, {"item1", "A"}, {"item2", ""}, {"item3", "C"}}},
        // A caller that does not escape: blanks and UTF-8 letters arrive as they are.
        FormCase{"item1=Spil i gang&item5=Hej \xC3\xA6\xC3\xB8\xC3\xA5 :-)", {{"item1", "Spil i gang"}, {"item5", "Hej \xC3\xA6\xC3\xB8\xC3\xA5 :-)"}}},
        // An escaping client: '+' is a blank, %XX a byte, names are decoded too.
        FormCase{"item1=Spil+i+gang&item5=50%25+%26+mere&it%65m4=%c3%a6", {{"item1", "Spil i gang"}, {"item5", "50% & mere"}, {"item4", "\xC3\xA6"}}},
        // A lone '%' stays, as does one before non-hex text or at the very end.
        FormCase{"a=100%&b=%zz&c=%4", {{"a", "100%"}, {"b", "%zz"}, {"c", "%4"}}},
        FormCase{"a&b=&&c=1", {{"a", ""}, {"b", ""}, {"c", "1"}}},
        FormCase{"a=x=y", {{"a", "x=y"}}}));

TEST(FormBody, RefusesANameGivenTwice) {
    EXPECT_FALSE(decodeForm("item3=123456&item5=x&item3=654321").has_value());
    EXPECT_FALSE(decodeForm("item1=a&item%31=b").has_value());
}

}  // namespace
}  // namespace banko::server
