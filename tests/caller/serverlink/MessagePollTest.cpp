// The poll for the players' records: its request, its completion, and the record rules of
// its JSON reply.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "caller/serverlink/ServerLinkFixture.h"

namespace banko {
namespace {

using test::kServer;

// Splices the two texts into the JSON unescaped, so a quote or backslash in them would break the
// record, while raw bytes such as "\xff" pass through as they are. For example, record("Hej",
// "Kari") gives {"ID":"7","GameNO":"123456","Info1":"Hej","Info2":"Kari"}.
std::string record(const std::string& info1, const std::string& info2) {
    return R"({"ID":"7","GameNO":"123456","Info1":")" + info1 + R"(","Info2":")" + info2 + R"("})";
}

// Starts each test running, with a status and message that no reply carries, so a test can tell a
// stored record (both change) from an ignored reply (both stay).
class MessagePoll : public test::ServerLinkTest {
protected:
    MessagePoll() {
        g().boolRunning = true;
        g().strServerStatus = "old status";
        g().strServerMessage = "old message";
    }
};

// The form as it always was; the secret, which names the caller's hall, only in the header.
TEST_F(MessagePoll, RequestCarriesTheGameNumberAndTheSecretInItsHeader) {
    // Goes through calling.pollPlayerMessages and is never answered, so only the shape of the one
    // request is checked.
    poll().requestPlayerMessages();
    ASSERT_EQ(sent().size(), 1u);
    const HttpRequest& sentPoll = request(0);
    EXPECT_EQ(sentPoll.url, kServer + "BankoGet.php");
    EXPECT_EQ(sentPoll.method, "POST");
    // The body carries only the game number the base fixture set; unlike the record posts, the
    // secret is not in it.
    EXPECT_EQ(sentPoll.body, "item1=123456");
    using Header = std::pair<std::string, std::string>;
    // The headers are compared as an ordered vector, so reordering them fails the test too.
    EXPECT_EQ(sentPoll.headers, (std::vector<Header>{{"Content-Type", "application/x-www-form-urlencoded"},
                                                     {"X-Banko-Secret", "83kwzt5hn6"}}));
}

// Two polls are in flight at once. The second failure carries a body holding a shout, to show that
// a body which comes with an error is ignored. Each failure adds the same log line but, unlike a
// failed post, leaves the indicator alone, and no update post follows, so two requests remain.
TEST_F(MessagePoll, ClientErrorOnlyWritesTheLogLine) {
    poll().requestPlayerMessages();
    poll().requestPlayerMessages();
    answer(0, HttpResult::failure("offline"));
    answer(1, HttpResult::failure("reset", "[" + record("!!BANKO!!", "Ole") + "]"));
    EXPECT_EQ(p.log.lines, (std::vector<std::string>{"Failed to download data", "Failed to download data"}));
    EXPECT_EQ(indicator().imageName, "untouched");
    EXPECT_EQ(g().strServerStatus, "old status");
    EXPECT_TRUE(g().boolRunning) << "a body that comes with an error is not read";
    EXPECT_EQ(sent().size(), 2u);
}

// A 200 with no body at all is silent, while an empty body ("" in the EmptyBody case below) counts
// as unreadable and is logged.
TEST_F(MessagePoll, NeitherErrorNorBodyDoesNothing) {
    poll().requestPlayerMessages();
    answer(0, HttpResult::reply(200, std::nullopt));
    EXPECT_TRUE(p.log.lines.empty());
    EXPECT_EQ(indicator().imageName, "untouched");
    EXPECT_EQ(g().strServerStatus, "old status");
}

// respond alone only queues the reply's work, so the game is still running until drain runs it on
// the main queue.
TEST_F(MessagePoll, ReplyBodyIsReadOnTheMainQueue) {
    poll().requestPlayerMessages();
    p.http.respond(0, HttpResult::reply(200, "[" + record("!!BANKO!!", "Ole") + "]"));
    EXPECT_TRUE(g().boolRunning);
    p.mainQueue.drain();
    EXPECT_FALSE(g().boolRunning);
    EXPECT_EQ(g().strStatusText, "!!BANKO!! til Ole");
    EXPECT_EQ(g().strInfoText, "!!BANKO!! til Ole");
    ASSERT_EQ(sent().size(), 2u);
    EXPECT_EQ(request(1).url, kServer + "BankoUpdate.php");
    // item1 is the new status text form-encoded ("!" as %21, space as +), item2 and item3 are the
    // fixture's last number and game number, and item4 is the player message, which the fixture
    // left empty.
    EXPECT_EQ(request(1).body, "secretWord=83kwzt5hn6&item1=%21%21BANKO%21%21+til+Ole&item2=17&item3=123456&item4=");
}

// Reads the reply directly, with no HTTP. The same shout read twice stops again: the game is
// already stopped, so the texts stay, but a second update is posted, with a body equal to the
// first.
TEST_F(MessagePoll, SameShoutAtTheNextPollRepeatsOnlyTheUpdate) {
    const std::string reply = "[" + record("!!BANKO!!", "Ole") + "]";
    poll().readPlayerMessages(reply);
    g().strServerMessage = "changed";
    poll().readPlayerMessages(reply);
    EXPECT_FALSE(g().boolRunning);
    EXPECT_EQ(g().strStatusText, "!!BANKO!! til Ole");
    ASSERT_EQ(sent().size(), 2u);
    EXPECT_EQ(request(1).body, request(0).body);
}

// Stopped, the shout changes neither text, yet the record is still stored and an update posts the
// unchanged status.
TEST_F(MessagePoll, ShoutWhileStoppedLeavesTheTextsAndStillPosts) {
    g().boolRunning = false;
    poll().readPlayerMessages("[" + record("!!BANKO!!", "Ole") + "]");
    EXPECT_EQ(g().strStatusText, "Spil i gang");
    EXPECT_EQ(g().strInfoText, "Info");
    EXPECT_EQ(g().strServerMessage, "Ole");
    ASSERT_EQ(sent().size(), 1u);
    EXPECT_EQ(request(0).body, "secretWord=83kwzt5hn6&item1=Spil+i+gang&item2=17&item3=123456&item4=");
}

struct PollCase {
    const char* name;
    std::string reply;
    std::string status;   // strServerStatus afterwards
    std::string message;  // strServerMessage afterwards
    // Each shout gives exactly one update post, so the post count stands for the shout count.
    size_t shouts;        // stopForShout calls, seen as update posts
    std::string statusText;
    bool unreadable;  // one log line and "wi-fi-off"
};

// Names the case instead of dumping its bytes.
void PrintTo(const PollCase& c, std::ostream* os) { *os << c.name; }

// These match what the MessagePoll and ServerLinkTest constructors set, so a case expecting them
// says the reply changed nothing.
const std::string kOld = "old status";
const std::string kOldMessage = "old message";
const std::string kRunning = "Spil i gang";

// Reuses MessagePoll's setup, so every case starts running, with the old status and message.
class PollReplies : public MessagePoll, public ::testing::WithParamInterface<PollCase> {};

TEST_P(PollReplies, FollowTheRecordRules) {
    const PollCase& c = GetParam();
    // No poll request is sent here, so every exchange in sent() is a shout's update, which the URL
    // loop below relies on.
    poll().readPlayerMessages(c.reply);
    EXPECT_EQ(g().strServerStatus, c.status);
    EXPECT_EQ(g().strServerMessage, c.message);
    EXPECT_EQ(sent().size(), c.shouts);
    for (const auto& exchange : sent()) EXPECT_EQ(exchange.request.url, kServer + "BankoUpdate.php");
    // The game starts running, so it still runs exactly when no shout was found.
    EXPECT_EQ(g().boolRunning, c.shouts == 0);
    EXPECT_EQ(g().strStatusText, c.statusText);
    // The info text starts as "Info" and follows the status text only when a shout changed it.
    EXPECT_EQ(g().strInfoText, c.statusText == kRunning ? "Info" : c.statusText);
    // An unreadable reply gives one non-empty, single-line log entry and turns the indicator off;
    // a readable one, even "[]", touches neither.
    if (c.unreadable) {
        ASSERT_EQ(p.log.lines.size(), 1u);
        EXPECT_FALSE(p.log.lines[0].empty());
        EXPECT_EQ(p.log.lines[0].find('\n'), std::string::npos);
        EXPECT_EQ(indicator().imageName, "wi-fi-off");
    } else {
        EXPECT_TRUE(p.log.lines.empty());
        EXPECT_EQ(indicator().imageName, "untouched") << "a readable poll leaves the indicator";
    }
}

// A record is kept only when ID, GameNO, Info1 and Info2 are all strings under exact-case keys.
// GameNO is not matched against the current game ("1" is stored). A bad record or a non-object is
// skipped without hiding later records, and the last kept record sets status and message. Only an
// exact "!!BANKO!!" is a shout, and the first shout sets the texts. A non-array top level, a parse
// error, invalid UTF-8 or a lone surrogate rejects the whole reply, even valid records before
// them.
INSTANTIATE_TEST_SUITE_P(
    Replies, PollReplies,
    ::testing::Values(
        PollCase{"EmptyArray", "[]", kOld, kOldMessage, 0, kRunning, false},
        PollCase{"EmptyArrayWithBlanks", " [ ]\n", kOld, kOldMessage, 0, kRunning, false},
        PollCase{"OneShout", "[" + record("!!BANKO!!", "Ole") + "]", "!!BANKO!!", "Ole", 1, "!!BANKO!! til Ole", false},
        PollCase{"PlainRecordIsStored", "[" + record("Række 1", "Kari") + "]", "Række 1", "Kari", 0, kRunning, false},
        PollCase{"LowerCaseIsNoShout", "[" + record("!!banko!!", "Ole") + "]", "!!banko!!", "Ole", 0, kRunning, false},
        PollCase{"TrailingBlankIsNoShout", "[" + record("!!BANKO!! ", "Ole") + "]", "!!BANKO!! ", "Ole", 0, kRunning,
                 false},
        PollCase{"ShoutThenPlain", "[" + record("!!BANKO!!", "Ole") + "," + record("Hej", "Kari") + "]", "Hej", "Kari",
                 1, "!!BANKO!! til Ole", false},
        PollCase{"TwoShouts", "[" + record("!!BANKO!!", "Ole") + "," + record("!!BANKO!!", "Kari") + "]", "!!BANKO!!",
                 "Kari", 2, "!!BANKO!! til Ole", false},
        PollCase{"MissingId", R"([{"GameNO":"1","Info1":"!!BANKO!!","Info2":"Ole"}])", kOld, kOldMessage, 0, kRunning,
                 false},
        PollCase{"NumericId", R"([{"ID":7,"GameNO":"1","Info1":"!!BANKO!!","Info2":"Ole"}])", kOld, kOldMessage, 0,
                 kRunning, false},
        PollCase{"GameNumberAsJsonNumber", R"([{"ID":"7","GameNO":123456,"Info1":"!!BANKO!!","Info2":"Ole"}])", kOld,
                 kOldMessage, 0, kRunning, false},
        PollCase{"MissingInfo1", R"([{"ID":"7","GameNO":"1","Info2":"Ole"}])", kOld, kOldMessage, 0, kRunning, false},
        PollCase{"NullInfo2", R"([{"ID":"7","GameNO":"1","Info1":"!!BANKO!!","Info2":null}])", kOld, kOldMessage, 0,
                 kRunning, false},
        PollCase{"ArrayInfo1", R"([{"ID":"7","GameNO":"1","Info1":["!!BANKO!!"],"Info2":"Ole"}])", kOld, kOldMessage, 0,
                 kRunning, false},
        PollCase{"KeysMatchInCase", R"([{"id":"7","GameNo":"1","Info1":"!!BANKO!!","Info2":"Ole"}])", kOld, kOldMessage,
                 0, kRunning, false},
        PollCase{"SkippedRecordDoesNotHideTheNext",
                 R"([{"ID":"7","GameNO":1,"Info1":"!!BANKO!!","Info2":"Ole"},)" + record("Hej", "Kari") + "]", "Hej",
                 "Kari", 0, kRunning, false},
        PollCase{"NonObjectsAreSkipped", R"([1,"x",null,true,[],[[]],)" + record("Hej", "Kari") + "]", "Hej", "Kari", 0,
                 kRunning, false},
        PollCase{"OtherKeysAreIgnored",
                 R"([{"ID":"7","GameNO":"1","Info1":"Hej","Info2":"Kari","Info3":5,"extra":{"a":[]}}])", "Hej", "Kari",
                 0, kRunning, false},
        PollCase{"EscapedUnicode", R"([{"ID":"7","GameNO":"1","Info1":"!!BANKO!!","Info2":"S\u00f8ren"}])", "!!BANKO!!",
                 "Søren", 1, "!!BANKO!! til Søren", false},
        PollCase{"PlainText", "Hello", kOld, kOldMessage, 0, kRunning, true},
        PollCase{"EmptyBody", "", kOld, kOldMessage, 0, kRunning, true},
        PollCase{"Html", "<html><body><h1>500 Internal Server Error</h1></body></html>", kOld, kOldMessage, 0, kRunning,
                 true},
        PollCase{"ObjectAtTopLevel", record("!!BANKO!!", "Ole"), kOld, kOldMessage, 0, kRunning, true},
        PollCase{"NumberAtTopLevel", "1", kOld, kOldMessage, 0, kRunning, true},
        PollCase{"StringAtTopLevel", R"("!!BANKO!!")", kOld, kOldMessage, 0, kRunning, true},
        PollCase{"NullAtTopLevel", "null", kOld, kOldMessage, 0, kRunning, true},
        PollCase{"InvalidUtf8InAString",
                 "[" + record(std::string("!!BANKO!!\xff", 10), "Ole") + "," + record("!!BANKO!!", "Ole") + "]", kOld,
                 kOldMessage, 0, kRunning, true},
        PollCase{"Utf16Body", std::string("\xff\xfe[\0]\0", 6), kOld, kOldMessage, 0, kRunning, true},
        PollCase{"TruncatedArray", "[" + record("!!BANKO!!", "Ole"), kOld, kOldMessage, 0, kRunning, true},
        PollCase{"TrailingGarbage", "[] x", kOld, kOldMessage, 0, kRunning, true},
        PollCase{"NumberOutOfRange", "[1e999]", kOld, kOldMessage, 0, kRunning, true},
        PollCase{"LoneSurrogateEscape", R"([{"ID":"7","GameNO":"1","Info1":"\ud800","Info2":"x"}])", kOld, kOldMessage,
                 0, kRunning, true}),
    [](const auto& info) { return std::string(info.param.name); });

// One hundred thousand nested empty arrays must be read, or rejected, without ending the process,
// and the state stays as it was.
TEST_F(MessagePoll, DeeplyNestedReplyDoesNotEndTheProgram) {
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    poll().readPlayerMessages(deep);
    EXPECT_EQ(g().strServerStatus, "old status");
    EXPECT_TRUE(g().boolRunning);
}

}  // namespace
}  // namespace banko
