// The game-record write and update: their bodies, the server indicator after each outcome,
// and the stop for a player's shout.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "caller/serverlink/ServerLinkFixture.h"

namespace banko {
namespace {

using test::kServer;

// Uses the base setup unchanged: game 123456, last number 17, an empty player message and an
// indicator marked "untouched".
class RecordPosts : public test::ServerLinkTest {};

// Bodies are compared byte for byte, so field order, names and encoding all count. The update
// sends four items after secretWord: status, last number, game number and player message.
TEST_F(RecordPosts, UpdateBodyIsByteExact) {
    // An update leaves the row's time as the last write set it.
    link().postGameUpdate(
        {.status = "A", .lastNumber = "B", .gameNo = "C", .timeText = "19:00:05", .playerMessage = "D"});
    ASSERT_EQ(sent().size(), 1u);
    // The record posts carry only the Content-Type header, so the secret travels in the body,
    // unlike the poll's header.
    test::expectFormPost(request(0), kServer + "BankoUpdate.php");
    EXPECT_EQ(request(0).body, "secretWord=83kwzt5hn6&item1=A&item2=B&item3=C&item4=D");

    link().postGameUpdate(
        {.status = "Spil i gang 1 række", .lastNumber = "90", .gameNo = "004711", .playerMessage = ""});
    // "æ" becomes its UTF-8 bytes %C3%A6 and spaces become +. "004711" is sent as text, so its
    // leading zeros stay.
    EXPECT_EQ(request(1).body, "secretWord=83kwzt5hn6&item1=Spil+i+gang+1+r%C3%A6kke&item2=90&item3=004711&item4=");
}

// The write adds the time as item4, with ":" encoded as %3A, and moves the player message to
// item5.
TEST_F(RecordPosts, WriteBodyIsByteExact) {
    link().postGameRecord({.status = "Spil i gang",
                           .lastNumber = "17",
                           .gameNo = "123456",
                           .timeText = "19:00:05",
                           .playerMessage = "Pause kl. 20"});
    ASSERT_EQ(sent().size(), 1u);
    test::expectFormPost(request(0), kServer + "BankoWrite.php");
    EXPECT_EQ(request(0).body,
              "secretWord=83kwzt5hn6&item1=Spil+i+gang&item2=17&item3=123456&item4=19%3A00%3A05&item5=Pause+kl.+20");

    // Empty fields are still sent, each name with an empty value; none is left out.
    link().postGameRecord({.status = "", .lastNumber = "", .gameNo = "", .timeText = "", .playerMessage = ""});
    EXPECT_EQ(request(1).body, "secretWord=83kwzt5hn6&item1=&item2=&item3=&item4=&item5=");
}

// Uses a platform and run of its own. The URL is the configured server address followed by
// /Kuglesalen/Spille/ and the endpoint. The secret "a b&c" is encoded to a+b%26c, so its "&"
// cannot split a field.
TEST_F(RecordPosts, SecretComesFromTheConfigAndIsEncoded) {
    FakePlatform other;
    test::CallerRun custom(other, ServerConfig{"https://other.test", "https://site.test", "a b&c"});
    custom.units().serverLink.postGameUpdate({.status = "A", .lastNumber = "B", .gameNo = "C", .playerMessage = "D"});
    ASSERT_EQ(other.http.exchanges.size(), 1u);
    EXPECT_EQ(other.http.exchanges[0].request.url, "https://other.test/Kuglesalen/Spille/BankoUpdate.php");
    EXPECT_EQ(other.http.exchanges[0].request.body, "secretWord=a+b%26c&item1=A&item2=B&item3=C&item4=D");
}

// The indicator follows the order in which answers are handled, not the order of the requests.
// Here request 0 answers last, with a 500 that is not "1", so it ends off.
TEST_F(RecordPosts, EveryPostSendsItsOwnRequestAndRepliesMayComeInAnyOrder) {
    link().postGameUpdate({.status = "A", .lastNumber = "B", .gameNo = "C", .playerMessage = "1"});
    link().postGameUpdate({.status = "A", .lastNumber = "B", .gameNo = "C", .playerMessage = "2"});
    ASSERT_EQ(sent().size(), 2u);
    answer(1, HttpResult::reply(200, "1"));
    EXPECT_EQ(indicator().imageName, "wi-fi-on");
    answer(0, HttpResult::reply(500, "Server error"));
    EXPECT_EQ(indicator().imageName, "wi-fi-off") << "the reply that came last decides";
}

// The link starts down. A "1" sets it up, a reply with no body keeps the earlier value, and a
// failure sets it down.
TEST_F(RecordPosts, TheLinkStateKeepsWhatTheLastTellingReplySaid) {
    EXPECT_FALSE(g().boolLinkUp) << "none taken at launch";
    link().postGameUpdate({.status = "A", .lastNumber = "B", .gameNo = "C", .playerMessage = "D"});
    link().postGameUpdate({.status = "A", .lastNumber = "B", .gameNo = "C", .playerMessage = "D"});
    link().postGameUpdate({.status = "A", .lastNumber = "B", .gameNo = "C", .playerMessage = "D"});
    answer(0, HttpResult::reply(200, "1"));
    EXPECT_TRUE(g().boolLinkUp);
    answer(1, HttpResult::reply(200, std::nullopt));
    EXPECT_TRUE(g().boolLinkUp) << "a reply without a body tells nothing";
    answer(2, HttpResult::failure("offline"));
    EXPECT_FALSE(g().boolLinkUp);
}

// The reply's effect runs only from the main queue. The indicator that changes is the same button
// the state keeps in btnWork.
TEST_F(RecordPosts, NothingHappensUntilTheMainQueueRuns) {
    link().postGameUpdate({.status = "A", .lastNumber = "B", .gameNo = "C", .playerMessage = "D"});
    p.http.respond(0, HttpResult::reply(200, "1"));
    EXPECT_EQ(indicator().imageName, "untouched");
    p.mainQueue.drain();
    EXPECT_EQ(indicator().imageName, "wi-fi-on");
    EXPECT_EQ(g().btnWork.get(), &indicator());
}

struct Outcome {
    const char* name;
    HttpResult result;
    const char* indicator;  // "untouched" when nothing may change
};

// Names the case instead of dumping its bytes.
void PrintTo(const Outcome& c, std::ostream* os) { *os << c.name; }

// Each case runs both the write and the update. The indicator is reset before each one, so the
// second check cannot pass on the first post's result.
class PostOutcomes : public test::ServerLinkTest, public ::testing::WithParamInterface<Outcome> {};

TEST_P(PostOutcomes, IndicatorFollowsTheReplyForWriteAndUpdate) {
    const std::function<void()> posts[] = {
        [&] {
            link().postGameRecord(
                {.status = "S", .lastNumber = "17", .gameNo = "123456", .timeText = "19:00:05", .playerMessage = "M"});
        },
        [&] { link().postGameUpdate({.status = "S", .lastNumber = "17", .gameNo = "123456", .playerMessage = "M"}); },
    };
    for (const auto& post : posts) {
        indicator().imageName = "untouched";
        post();
        // sent().size() - 1 is the request just made: 0 for the write, then 1 for the update.
        answer(sent().size() - 1, GetParam().result);
        EXPECT_EQ(indicator().imageName, GetParam().indicator);
    }
    EXPECT_EQ(sent().size(), 2u) << "a post is never repeated";
    EXPECT_TRUE(p.log.lines.empty()) << "posts write nothing to the log";
}

// The link counts as up only when the body is exactly "1", whatever the status code, so a 500 with
// "1" is on. A line end, a leading blank, "0", an empty body or bytes that are not UTF-8 turn it
// off, and so does a failure even with body "1". No body leaves the indicator as it was.
INSTANTIATE_TEST_SUITE_P(
    Replies, PostOutcomes,
    ::testing::Values(Outcome{"One", HttpResult::reply(200, "1"), "wi-fi-on"},
                      Outcome{"OneOnAnErrorStatus", HttpResult::reply(500, "1"), "wi-fi-on"},
                      Outcome{"OneWithLineEnd", HttpResult::reply(200, "1\n"), "wi-fi-off"},
                      Outcome{"BlankBeforeOne", HttpResult::reply(200, " 1"), "wi-fi-off"},
                      Outcome{"Zero", HttpResult::reply(200, "0"), "wi-fi-off"},
                      Outcome{"EmptyBody", HttpResult::reply(200, ""), "wi-fi-off"},
                      Outcome{"ErrorPage", HttpResult::reply(404, "<html>Not found</html>"), "wi-fi-off"},
                      Outcome{"NotUtf8", HttpResult::reply(200, std::string("\xff\xfe\x31", 3)), "wi-fi-off"},
                      Outcome{"NoBody", HttpResult::reply(200, std::nullopt), "untouched"},
                      Outcome{"Error", HttpResult::failure("timed out"), "wi-fi-off"},
                      Outcome{"ErrorWithBodyOne", HttpResult::failure("connection reset", "1"), "wi-fi-off"}),
    [](const auto& info) { return std::string(info.param.name); });

// These tests call stopForShout directly with a Shout, with no poll or reply involved.
class ShoutStop : public test::ServerLinkTest {};

TEST_F(ShoutStop, WhileRunningStopsAndPostsTheShout) {
    g().boolRunning = true;
    // Running, the shout stops the game and sets both texts to "!!BANKO!! til " followed by the
    // shout text. The update then posts that status with the fixture's last number, game number
    // and empty player message.
    calling().stopForShout(Shout{"Ole række 3"});
    EXPECT_FALSE(g().boolRunning);
    EXPECT_EQ(g().strStatusText, "!!BANKO!! til Ole række 3");
    EXPECT_EQ(g().strInfoText, "!!BANKO!! til Ole række 3");
    ASSERT_EQ(sent().size(), 1u);
    test::expectFormPost(request(0), kServer + "BankoUpdate.php");
    EXPECT_EQ(request(0).body,
              "secretWord=83kwzt5hn6&item1=%21%21BANKO%21%21+til+Ole+r%C3%A6kke+3&item2=17&item3=123456&item4=");
    EXPECT_EQ(indicator().imageName, "untouched") << "no view is touched";
}

// The prefix is joined even to an empty shout, so the blank after "til" stays.
TEST_F(ShoutStop, WhileRunningWithAnEmptyMessageKeepsTheTrailingBlank) {
    g().boolRunning = true;
    calling().stopForShout(Shout{""});
    EXPECT_EQ(g().strStatusText, "!!BANKO!! til ");
    EXPECT_EQ(g().strInfoText, "!!BANKO!! til ");
}

// Stopped, the update posts the current status and the state's player message ("Pause") as item4.
TEST_F(ShoutStop, WhileStoppedOnlyPostsTheUpdate) {
    g().boolRunning = false;
    g().strPlayerMessage = "Pause";
    calling().stopForShout(Shout{"Kari"});
    EXPECT_FALSE(g().boolRunning);
    EXPECT_EQ(g().strStatusText, "Spil i gang");
    EXPECT_EQ(g().strInfoText, "Info");
    ASSERT_EQ(sent().size(), 1u);
    EXPECT_EQ(request(0).body, "secretWord=83kwzt5hn6&item1=Spil+i+gang&item2=17&item3=123456&item4=Pause");
}

// The second shout arrives with the game stopped, so the first texts stay and the update is posted
// again with the same body.
TEST_F(ShoutStop, SecondShoutKeepsTheFirstTextsAndRepeatsTheUpdate) {
    g().boolRunning = true;
    calling().stopForShout(Shout{"Ole"});
    calling().stopForShout(Shout{"Kari"});
    EXPECT_EQ(g().strStatusText, "!!BANKO!! til Ole");
    ASSERT_EQ(sent().size(), 2u);
    EXPECT_EQ(request(1).body, request(0).body);
}

// Drives a write, an update, a deletion and two polls with a distinctive secret. They are answered
// with failures, a "nope", a "1" and "<html>", then the write that follows the deletion is
// answered too. Log lines are produced, none may contain the secret, and nothing may be written to
// the settings store.
TEST(SecretHandling, SecretNeverReachesTheLogOrTheSettingsStore) {
    FakePlatform p;
    const std::string secret = "zz-secret-zz";
    test::CallerRun run(p, ServerConfig{"https://game.test", "https://site.test", secret});
    run.units().mainScreen.screenMetrics();
    run.units().mainScreen.buildMainScreen();
    run.g().strGameNo = "123456";
    run.units().serverLink.postGameRecord(
        {.status = "a", .lastNumber = "b", .gameNo = "c", .timeText = "d", .playerMessage = "e"});
    run.units().serverLink.postGameUpdate({.status = "a", .lastNumber = "b", .gameNo = "c", .playerMessage = "d"});
    run.units().serverLink.deleteGameRecords(RecordTable::Game, "123456");
    run.units().calling.pollPlayerMessages();
    run.units().calling.pollPlayerMessages();
    p.http.respond(0, HttpResult::failure("offline"));
    p.http.respond(1, HttpResult::reply(200, "nope"));
    p.http.respond(2, HttpResult::reply(200, "1"));
    p.http.respond(3, HttpResult::failure("offline"));
    p.http.respond(4, HttpResult::reply(200, "<html>"));
    p.mainQueue.drain();
    p.http.respondAll(HttpResult::reply(200, "1"));
    p.mainQueue.drain();
    ASSERT_EQ(p.http.exchanges.size(), 6u) << "the deletion's follow-up write was sent";
    EXPECT_FALSE(p.log.lines.empty());
    for (const auto& line : p.log.lines) EXPECT_EQ(line.find(secret), std::string::npos) << line;
    EXPECT_TRUE(p.defaults.writes.empty());
}

}  // namespace
}  // namespace banko
