// Deleting the game server's records of a game number, the follow-up write, and urlDelete.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "caller/serverlink/ServerLinkFixture.h"
#include "form/FormCodec.h"

namespace banko {
namespace {

using test::kServer;

// Pairs a record table with the endpoint its deletion must post to.
struct Table {
    RecordTable table;
    std::string endpoint;
};

// Shows each case by its endpoint in gtest output.
void PrintTo(const Table& t, std::ostream* os) { *os << t.endpoint; }

// The two tables by their names; the callers' own deletions (a new game: the game record, then
// the players' records; a start: the players' records) are checked where they are made, in
// NewGameTest and ButtonActionsTest.
class DeletionEndpoints : public test::ServerLinkTest, public ::testing::WithParamInterface<Table> {};

// Every deletion posts only the secret and item3, and urlDelete records the endpoint at call time.
// After a reply of "1" the indicator is on, and only the game-record table sends a second request.
TEST_P(DeletionEndpoints, TableChoosesTheEndpointAndOnlyTheGameRecordIsFollowedByAWrite) {
    link().deleteGameRecords(GetParam().table, "123456");
    ASSERT_EQ(sent().size(), 1u);
    test::expectFormPost(request(0), kServer + GetParam().endpoint);
    EXPECT_EQ(request(0).body, "secretWord=83kwzt5hn6&item3=123456");
    EXPECT_EQ(g().urlDelete, kServer + GetParam().endpoint);

    // A body of exactly "1" counts as an accepted deletion.
    answer(0, HttpResult::reply(200, "1"));
    EXPECT_EQ(indicator().imageName, "wi-fi-on");
    EXPECT_EQ(sent().size(), GetParam().endpoint == "BankoDelete.php" ? 2u : 1u);
}

INSTANTIATE_TEST_SUITE_P(Tables, DeletionEndpoints,
                         ::testing::Values(Table{RecordTable::Game, "BankoDelete.php"},
                                           Table{RecordTable::Players, "BankoDeleteInfo.php"}));

class GameDeletion : public test::ServerLinkTest {};

// The write after an accepted deletion reads the game state when the reply arrives, so the status
// and message set after the call are in it. item2 is still "00" and item4 is "Nyt spil", whatever
// the last number.
TEST_F(GameDeletion, AcceptedDeletionOfTheGameRecordWritesAFreshRecordFromTheStateAtThatMoment) {
    link().deleteGameRecords(RecordTable::Game, "123456");
    // The state may change while the deletion is under way; the write takes what is there then.
    g().strStatusText = "Nyt spil 2 rækker";
    g().strPlayerMessage = "Velkommen";
    g().strLastNumber = "42";
    answer(0, HttpResult::reply(200, "1"));
    ASSERT_EQ(sent().size(), 2u);
    test::expectFormPost(request(1), kServer + "BankoWrite.php");
    EXPECT_EQ(
        request(1).body,
        "secretWord=83kwzt5hn6&item1=Nyt+spil+2+r%C3%A6kker&item2=00&item3=123456&item4=Nyt+spil&item5=Velkommen");
    EXPECT_EQ(indicator().imageName, "wi-fi-on");

    // A reply of "0" to the write turns the indicator off, even though the deletion's reply turned
    // it on.
    answer(1, HttpResult::reply(200, "0"));
    EXPECT_EQ(indicator().imageName, "wi-fi-off") << "the follow-up write has its own outcome";
}

// Anything but a body of exactly "1" turns the indicator off and sends no follow-up write, for
// both tables. That covers "0", "1" with a newline, empty, a single byte 0x80, and both failure
// results.
TEST_F(GameDeletion, FailedDeletionsShowOffAndSendNoWrite) {
    const HttpResult failures[] = {HttpResult::reply(200, "0"),    HttpResult::reply(200, "1\n"),
                                   HttpResult::reply(200, ""),     HttpResult::reply(200, std::string("\x80", 1)),
                                   HttpResult::failure("offline"), HttpResult::failure("reset", "1")};
    for (const RecordTable table : {RecordTable::Game, RecordTable::Players}) {
        for (const auto& failure : failures) {
            // Clearing the exchanges keeps each case's deletion at index 0 and its request count
            // at 1.
            p.http.exchanges.clear();
            // Resetting the mark makes each case show only its own outcome.
            indicator().imageName = "untouched";
            link().deleteGameRecords(table, "123456");
            answer(0, failure);
            EXPECT_EQ(indicator().imageName, "wi-fi-off") << static_cast<int>(table);
            EXPECT_EQ(sent().size(), 1u) << static_cast<int>(table);
        }
    }
}

// A reply with no error and no body leaves the indicator at its starting mark and sends no write.
TEST_F(GameDeletion, NoErrorAndNoBodyChangesNothing) {
    link().deleteGameRecords(RecordTable::Game, "123456");
    answer(0, HttpResult::reply(200, std::nullopt));
    EXPECT_EQ(indicator().imageName, "untouched");
    EXPECT_EQ(sent().size(), 1u);
}

// urlDelete names the endpoint of the most recent call. It names BankoDelete.php before any
// deletion and BankoDeleteInfo.php after the two calls, and replies arriving in reverse order
// leave it there.
TEST_F(GameDeletion, UrlDeleteNamesTheLastCallNotTheLastReply) {
    EXPECT_EQ(g().urlDelete, kServer + "BankoDelete.php") << "before the first deletion";
    // A new game: both deletions at once, replies in reverse order.
    link().deleteGameRecords(RecordTable::Game, g().strGameNo);
    link().deleteGameRecords(RecordTable::Players, g().strGameNo);
    EXPECT_EQ(g().urlDelete, kServer + "BankoDeleteInfo.php");
    ASSERT_EQ(sent().size(), 2u);
    EXPECT_EQ(request(0).url, kServer + "BankoDelete.php");
    EXPECT_EQ(request(1).url, kServer + "BankoDeleteInfo.php");

    // The players' reply comes first and sends nothing; the game record's reply then adds the
    // write as the third request.
    answer(1, HttpResult::reply(200, "1"));
    answer(0, HttpResult::reply(200, "1"));
    EXPECT_EQ(g().urlDelete, kServer + "BankoDeleteInfo.php");
    ASSERT_EQ(sent().size(), 3u) << "only the deletion of the game record is followed by a write";
    EXPECT_EQ(request(2).url, kServer + "BankoWrite.php");
    const FormFields fields = parseFormBody(request(2).body);
    // Six fields are expected: the secret and item1 to item5, with item2 and item4 holding the
    // fresh-record values "00" and "Nyt spil".
    ASSERT_EQ(fields.size(), 6u);
    EXPECT_EQ(fields[2], (std::pair<std::string, std::string>{"item2", "00"}));
    EXPECT_EQ(fields[4], (std::pair<std::string, std::string>{"item4", "Nyt spil"}));
}

}  // namespace
}  // namespace banko
