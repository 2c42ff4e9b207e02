// Form encoding of field values, and the decoder the tests and the fuzzer read bodies with.
#include "caller/serverlink/FormEncoding.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "caller/serverlink/ServerLinkFixture.h"

namespace banko {
namespace {

// A text and its expected encoded form; the same pair checks encoding one way and decoding the
// other.
struct Encoded {
    std::string text;
    std::string form;
};

// Names the case by its encoded form instead of dumping its bytes.
void PrintTo(const Encoded& e, std::ostream* os) { *os << '"' << e.form << '"'; }

class FormEncodeTable : public ::testing::TestWithParam<Encoded> {};

// Each pair is checked in both directions, so formDecode must exactly invert formEncode on these
// values.
TEST_P(FormEncodeTable, EncodesAsTheFormSerializerDoes) {
    EXPECT_EQ(formEncode(GetParam().text), GetParam().form);
    EXPECT_EQ(formDecode(GetParam().form), GetParam().text);
}

// Letters, digits and *-._ pass through, a space becomes +, and every other byte becomes % with
// two upper-case hex digits. That includes each byte of multibyte UTF-8 text, controls, NUL and
// 0xFF; the empty string stays empty.
INSTANTIATE_TEST_SUITE_P(
    Values, FormEncodeTable,
    ::testing::Values(Encoded{"", ""}, Encoded{"azAZ09", "azAZ09"}, Encoded{"*-._", "*-._"},
                      Encoded{"Spil i gang", "Spil+i+gang"}, Encoded{"&=+%", "%26%3D%2B%25"},
                      Encoded{"æøå ÆØÅ", "%C3%A6%C3%B8%C3%A5+%C3%86%C3%98%C3%85"},
                      Encoded{"19:00:05", "19%3A00%3A05"}, Encoded{"~!'()/?#", "%7E%21%27%28%29%2F%3F%23"},
                      Encoded{"a\nb\r\t", "a%0Ab%0D%09"}, Encoded{std::string("\0\x7f\xff", 3), "%00%7F%FF"},
                      Encoded{"!!BANKO!! til ", "%21%21BANKO%21%21+til+"}));

// For each of the 256 byte values, the round trip holds, the output has no &, = or space that
// could split a field, and only bytes 0x21 to 0x7E are emitted.
TEST(FormEncoding, EveryByteSurvivesTheRoundTrip) {
    for (int b = 0; b < 256; ++b) {
        // The cast to char yields bytes 128 to 255 even where char is signed.
        const std::string one(1, static_cast<char>(b));
        const std::string encoded = formEncode(one);
        EXPECT_EQ(formDecode(encoded), one) << b;
        EXPECT_EQ(encoded.find_first_of("&= "), std::string::npos) << "no field can be split: " << b;
        for (const char c : encoded) EXPECT_TRUE(c >= 0x21 && c < 0x7f) << "only visible ASCII goes out: " << b;
    }
}

// Fields join as name=value pairs with & in the order given; an empty value still writes its =,
// and no fields give an empty body.
TEST(FormEncoding, BodyJoinsFieldsInOrder) {
    EXPECT_EQ(formBody({{"secretWord", "83kwzt5hn6"}, {"item3", "123456"}}), "secretWord=83kwzt5hn6&item3=123456");
    EXPECT_EQ(formBody({{"item1", ""}}), "item1=");
    EXPECT_EQ(formBody({}), "");
}

// The parser splits on & and then at the first =, and skips empty pieces. A piece without =
// becomes a name with an empty value, and a malformed % escape is kept literally while good
// escapes (either case) and + are decoded.
TEST(FormEncoding, ParserFollowsTheFormRules) {
    using Fields = FormFields;
    EXPECT_EQ(parseFormBody("a=1&b=2"), (Fields{{"a", "1"}, {"b", "2"}}));
    EXPECT_EQ(parseFormBody("a=b=c"), (Fields{{"a", "b=c"}}));
    EXPECT_EQ(parseFormBody("&&a&=x&"), (Fields{{"a", ""}, {"", "x"}}));
    EXPECT_EQ(parseFormBody("a=%zz%4&b=%41+%2b"), (Fields{{"a", "%zz%4"}, {"b", "A +"}}));
    EXPECT_EQ(parseFormBody(""), Fields{});
}

class FormPosts : public test::ServerLinkTest {};

// The message holds &, =, %, +, non-ASCII letters and a double blank; each parsed body must give
// it back unchanged as the last field, after the fixed fields in order.
TEST_F(FormPosts, MessageWithFormCharactersReachesTheServerUnchanged) {
    const std::string message = "Kaffe & kage = 100% + æøå  til alle";
    g().strPlayerMessage = message;
    // The update sends four items after the secret, while the record sends five with the time as
    // item4, which moves the message to item5.
    vc().postGameUpdate(g().strStatusText, g().strLastNumber, g().strGameNo, g().strPlayerMessage);
    vc().postGameRecord(g().strStatusText, g().strLastNumber, g().strGameNo, "19:00:05", g().strPlayerMessage);
    ASSERT_EQ(sent().size(), 2u);
    EXPECT_EQ(parseFormBody(request(0).body), (FormFields{{"secretWord", "83kwzt5hn6"},
                                                          {"item1", "Spil i gang"},
                                                          {"item2", "17"},
                                                          {"item3", "123456"},
                                                          {"item4", message}}));
    EXPECT_EQ(parseFormBody(request(1).body), (FormFields{{"secretWord", "83kwzt5hn6"},
                                                          {"item1", "Spil i gang"},
                                                          {"item2", "17"},
                                                          {"item3", "123456"},
                                                          {"item4", "19:00:05"},
                                                          {"item5", message}}));
}

// Each message tries to add an extra item3 or secretWord, raw or already percent-encoded. Every
// body must still hold exactly one item3 with the real game number, the secret unchanged, and the
// whole message as the last value.
TEST_F(FormPosts, MessageCannotOverwriteTheGameNumber) {
    g().strGameNo = "654321";
    for (const std::string message : {"x&item3=123456", "x%26item3%3D123456", "&item3=1&secretWord=0"}) {
        // Clearing the exchanges gives each message its own two requests for sent() to inspect.
        p.http.exchanges.clear();
        vc().postGameUpdate("s", "1", g().strGameNo, message);
        vc().postGameRecord("s", "1", g().strGameNo, "t", message);
        for (const auto& exchange : sent()) {
            const FormFields fields = parseFormBody(exchange.request.body);
            int gameNumbers = 0;
            for (const auto& [name, value] : fields) {
                if (name == "item3") {
                    ++gameNumbers;
                    EXPECT_EQ(value, "654321") << message;
                }
                if (name == "secretWord") {
                    EXPECT_EQ(value, "83kwzt5hn6") << message;
                }
            }
            EXPECT_EQ(gameNumbers, 1) << message;
            EXPECT_EQ(fields.back().second, message);
        }
    }
}

// The poll sends only item1, and the deletion sends the secret and item3; in both, the game
// number's & and = go out as %26 and %3D.
TEST_F(FormPosts, PollAndDeletionEncodeTheGameNumberToo) {
    g().strGameNo = "12&x=3";
    vc().requestPlayerMessages();
    vc().deleteGameRecords("BankoInfo", g().strGameNo);
    EXPECT_EQ(request(0).body, "item1=12%26x%3D3");
    EXPECT_EQ(request(1).body, "secretWord=83kwzt5hn6&item3=12%26x%3D3");
}

}  // namespace
}  // namespace banko
