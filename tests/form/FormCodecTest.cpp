// The form codec: encoding of field names and values, bodies, and the decoder that the game
// server, the tests and the fuzzer read bodies with.
#include "form/FormCodec.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace banko {
namespace {

// text is the plain value and form is its expected encoding.
struct Encoded {
    std::string text;
    std::string form;
};

// Names the case by its encoded form instead of dumping its bytes.
void PrintTo(const Encoded& e, std::ostream* os) { *os << '"' << e.form << '"'; }

class FormEncodeTable : public ::testing::TestWithParam<Encoded> {};

// Each case is checked in both directions, encoding and decoding.
TEST_P(FormEncodeTable, EncodesAsTheFormSerializerDoes) {
    EXPECT_EQ(formEncode(GetParam().text), GetParam().form);
    EXPECT_EQ(formDecode(GetParam().form), GetParam().text);
}

// Letters, digits and *-._ pass through, and a space becomes '+'. Every other byte becomes %XX in
// uppercase hex, so a UTF-8 character such as æ becomes two escapes.
INSTANTIATE_TEST_SUITE_P(Values, FormEncodeTable,
                         ::testing::Values(Encoded{"", ""}, Encoded{"azAZ09", "azAZ09"}, Encoded{"*-._", "*-._"},
                                           Encoded{"Spil i gang", "Spil+i+gang"}, Encoded{"&=+%", "%26%3D%2B%25"},
                                           Encoded{"æøå ÆØÅ", "%C3%A6%C3%B8%C3%A5+%C3%86%C3%98%C3%85"},
                                           Encoded{"19:00:05", "19%3A00%3A05"},
                                           Encoded{"~!'()/?#", "%7E%21%27%28%29%2F%3F%23"},
                                           Encoded{"a\nb\r\t", "a%0Ab%0D%09"},
                                           Encoded{std::string("\0\x7f\xff", 3), "%00%7F%FF"},
                                           Encoded{"!!BANKO!! til ", "%21%21BANKO%21%21+til+"}));

// This covers all 256 byte values, including NUL and bytes above 0x7f, which a char may hold as
// negative.
TEST(FormCodec, EveryByteSurvivesTheRoundTrip) {
    for (int b = 0; b < 256; ++b) {
        const std::string one(1, static_cast<char>(b));
        const std::string encoded = formEncode(one);
        EXPECT_EQ(formDecode(encoded), one) << b;
        // The encoded output must never contain a field separator, an '=' or a space.
        EXPECT_EQ(encoded.find_first_of("&= "), std::string::npos) << "no field can be split: " << b;
        for (const char c : encoded) EXPECT_TRUE(c >= 0x21 && c < 0x7f) << "only visible ASCII goes out: " << b;
    }
}

// Fields are joined as name=value with '&' in the given order. An empty value keeps its '=', and
// no fields give an empty body.
TEST(FormCodec, BodyJoinsFieldsInOrder) {
    EXPECT_EQ(formBody({{"secretWord", "83kwzt5hn6"}, {"item3", "123456"}}), "secretWord=83kwzt5hn6&item3=123456");
    EXPECT_EQ(formBody({{"item1", ""}}), "item1=");
    EXPECT_EQ(formBody({}), "");
}

TEST(FormCodec, ParserFollowsTheFormRules) {
    using Fields = FormFields;
    EXPECT_EQ(parseFormBody("a=1&b=2"), (Fields{{"a", "1"}, {"b", "2"}}));
    // Only the first '=' splits the name from the value.
    EXPECT_EQ(parseFormBody("a=b=c"), (Fields{{"a", "b=c"}}));
    // Empty segments are dropped. A segment without '=' is a name with an empty value, and "=x"
    // gives an empty name.
    EXPECT_EQ(parseFormBody("&&a&=x&"), (Fields{{"a", ""}, {"", "x"}}));
    // Malformed percent escapes are kept as written, '+' decodes to a space, and a lowercase
    // escape such as %2b still decodes.
    EXPECT_EQ(parseFormBody("a=%zz%4&b=%41+%2b"), (Fields{{"a", "%zz%4"}, {"b", "A +"}}));
    EXPECT_EQ(parseFormBody(""), Fields{});
}

}  // namespace
}  // namespace banko
