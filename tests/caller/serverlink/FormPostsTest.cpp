// Field values with the form's own characters reach the game server unchanged and in their place.
#include <gtest/gtest.h>

#include <string>

#include "caller/serverlink/ServerLinkFixture.h"
#include "form/FormCodec.h"

namespace banko {
namespace {

// Server-link fixture; posts go through link() with a GameRecord, and polls go through poll().
class FormPosts : public test::ServerLinkTest {};

TEST_F(FormPosts, MessageWithFormCharactersReachesTheServerUnchanged) {
    const std::string message = "Kaffe & kage = 100% + æøå  til alle";
    g().strPlayerMessage = message;
    // The record carries the status, last number, game number and the message set just above, as
    // the expected item1 to item4 show.
    GameRecord record = link().currentRecord();
    link().postGameUpdate(record);
    // Setting timeText makes it item4 of the record post and moves the message to item5.
    record.timeText = "19:00:05";
    link().postGameRecord(record);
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

// Each message tries to add a second item3 or secretWord, raw or pre-encoded; every body must keep
// one item3 with the real game number and the secret unchanged.
TEST_F(FormPosts, MessageCannotOverwriteTheGameNumber) {
    g().strGameNo = "654321";
    for (const std::string message : {"x&item3=123456", "x%26item3%3D123456", "&item3=1&secretWord=0"}) {
        p.http.exchanges.clear();
        // Designated initializers leave the record's other fields at their defaults; the update
        // body carries these four after the secret.
        link().postGameUpdate({.status = "s", .lastNumber = "1", .gameNo = g().strGameNo, .playerMessage = message});
        link().postGameRecord(
            {.status = "s", .lastNumber = "1", .gameNo = g().strGameNo, .timeText = "t", .playerMessage = message});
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
            // The message must come back whole as the last field, showing that none of its & or =
            // split the body.
            EXPECT_EQ(fields.back().second, message);
        }
    }
}

// RecordTable::Players selects the players' deletion endpoint; both bodies carry the game number
// with & and = escaped.
TEST_F(FormPosts, PollAndDeletionEncodeTheGameNumberToo) {
    g().strGameNo = "12&x=3";
    poll().requestPlayerMessages();
    link().deleteGameRecords(RecordTable::Players, g().strGameNo);
    EXPECT_EQ(request(0).body, "item1=12%26x%3D3");
    EXPECT_EQ(request(1).body, "secretWord=83kwzt5hn6&item3=12%26x%3D3");
}

}  // namespace
}  // namespace banko
