// The rounds' read addresses at the router: the list, one round in JSON and as CSV, for the default
// hall and under a hall's /h/{short}; bad input is refused with no other effect.
#include "server/store/RouterRig.h"
#include "server/support/GameKeys.h"
#include "server/support/MemoryGameStore.h"

#include <gtest/gtest.h>

#include <optional>

namespace banko::server::test {
namespace {

// Base time in milliseconds for every step of SetUp; the offsets 1500, 2250 and 3000 appear in the
// expected bodies as 1.500, 2.250 and 3.000 seconds after it.
constexpr std::int64_t kT = 1'800'000'000'000;  // 2027-01-15T08:00:00.000Z

// Each test gets a fresh in-memory store and a rig over it, and SetUp fills the store before any
// request, so every test reads the same two rounds of the default hall's game and one round of
// hall 3's.
class RoundsApiTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Hall 3 is registered as nord so that /h/nord/ paths reach it; no request here sends a
        // secret, so its hash plays no part.
        Hall nord;
        nord.id = 3;
        nord.shortName = "nord";
        nord.secretHash = "unused";
        // replace must hand back nothing, or the /h/nord reads below would have no hall to find.
        ASSERT_TRUE(rig.halls.replace({nord}).empty());
        // Round 1 of 123456 ended by a new game; round 2 runs. Hall 3's 123456 has a round of its own.
        at(kT, {WriteGame{key("123456"), "Spil", "17", "20:00:00", ""}, AddClaim{key("123456"), "Anna"}});
        // 42 is called 1.5 s in with a message, so round 1 holds 17 and 42, which gives the list's
        // count 2 and last_number 42.
        at(kT + 1500, {WriteGame{key("123456"), "Spil", "42", "20:00:01", "Kaffe"}});
        // A last number of 00 clears the called list; here it ends round 1 as new_game at kT+2250
        // and opens round 2 with no numbers yet, hence running, count 0 and null times and number.
        at(kT + 2250, {WriteGame{key("123456"), "Nyt spil", "00", "Nyt spil", ""}});
        // The key with 3 places the game in hall 3, so the same six digits make a separate game
        // with its own round 1.
        at(kT + 3000, {WriteGame{key("123456", 3), "Nord", "5", "21:00:00", ""}});
    }
    // Runs the commands as one transaction stamped atMs; a failing ASSERT only leaves this void
    // helper, and the test is still marked failed.
    void at(std::int64_t atMs, const std::vector<Command>& commands) {
        ASSERT_TRUE(store.begin(atMs).ok());
        for (const auto& command : commands) ASSERT_TRUE(store.apply(command).ok());
        ASSERT_TRUE(store.commit().ok());
    }
    // Every read comes from the same outside client with an empty body; the rig answers a batch,
    // this takes its single reply and falls back to an empty Reply after recording the failure.
    Reply get(const std::string& path, const std::string& query = "", const std::string& method = "GET") {
        Request request{method, path, "", "203.0.113.9", query};
        auto reply = rig.exchange({request}).front();
        EXPECT_TRUE(reply) << path;
        return reply.value_or(Reply{});
    }
    // Gives the first header of that name, or an empty string when absent, which the Allow and
    // Content-Disposition checks then see as a mismatch.
    std::string header(const Reply& reply, const std::string& name) {
        for (const auto& [n, value] : reply.headers)
            if (n == name) return value;
        return {};
    }

    MemoryGameStore store;
    // The rig is built over store, so store must be declared first: members are initialised in
    // declaration order.
    RouterRig rig{store};
};

TEST_F(RoundsApiTest, TheListNewestFirstAndOneRoundWhole) {
    auto list = get("/api/games/123456/rounds");
    EXPECT_EQ(list.status, 200);
    EXPECT_EQ(list.contentType, "application/json; charset=utf-8");
    EXPECT_EQ(list.body,
              R"({"game":"123456","rounds":[)"
              R"({"round":2,"started_at":"2027-01-15T08:00:02.250Z","ended_at":null,"end":"running","count":0,"last_number":null},)"
              R"({"round":1,"started_at":"2027-01-15T08:00:00.000Z","ended_at":"2027-01-15T08:00:02.250Z","end":"new_game","count":2,"last_number":42}],)"
              R"("before":null})");

    // One round lists its numbers with seq counting from 1, its statuses and its claims; the 00
    // write belongs to round 2 and shows in none of them.
    auto one = get("/api/games/123456/rounds/1");
    EXPECT_EQ(one.status, 200);
    EXPECT_EQ(one.body,
              R"({"game":"123456","round":1,"started_at":"2027-01-15T08:00:00.000Z","ended_at":"2027-01-15T08:00:02.250Z","end":"new_game",)"
              R"("numbers":[{"seq":1,"number":17,"received_at":"2027-01-15T08:00:00.000Z","caller_time":"20:00:00"},)"
              R"({"seq":2,"number":42,"received_at":"2027-01-15T08:00:01.500Z","caller_time":"20:00:01"}],)"
              R"("statuses":[{"at":"2027-01-15T08:00:00.000Z","status":"Spil","message":""},)"
              R"({"at":"2027-01-15T08:00:01.500Z","status":"Spil","message":"Kaffe"}],)"
              R"("claims":[{"at":"2027-01-15T08:00:00.000Z","name":"Anna","card":"","verdict":""}]})");

    // The .csv suffix picks CSV with CRLF line ends and a download name built from game and round;
    // only the head of the body is compared.
    auto csv = get("/api/games/123456/rounds/1.csv");
    EXPECT_EQ(csv.status, 200);
    EXPECT_EQ(csv.contentType, "text/csv; charset=utf-8");
    EXPECT_EQ(header(csv, "Content-Disposition"), "attachment; filename=\"banko-123456-round-1.csv\"");
    EXPECT_TRUE(csv.body.starts_with("seq,number,received_at,caller_time\r\n1,17,2027-01-15T08:00:00.000Z,20:00:00\r\n"))
        << csv.body;

    auto head = get("/api/games/123456/rounds/1", "", "HEAD");
    EXPECT_EQ(head.status, 200) << "HEAD is answered as GET; the session leaves out the body";
}

TEST_F(RoundsApiTest, AHallsAddressesReadItsOwnGames) {
    // Under /h/nord the same digits name hall 3's game, whose only round starts at kT+3000 with
    // last number 5.
    auto list = get("/h/nord/api/games/123456/rounds");
    EXPECT_EQ(list.status, 200);
    EXPECT_NE(list.body.find(R"("rounds":[{"round":1,"started_at":"2027-01-15T08:00:03.000Z")"), std::string::npos)
        << list.body;
    EXPECT_NE(list.body.find(R"("last_number":5)"), std::string::npos) << list.body;
    EXPECT_EQ(get("/h/nord/api/games/123456/rounds/2").status, 404) << "the default hall's round 2 is not the hall's";
    EXPECT_EQ(get("/h/syd/api/games/123456/rounds").status, 404) << "no such hall";
}

TEST_F(RoundsApiTest, BadInputIsRefusedWithNoOtherEffect) {
    struct Case {
        const char* method;
        const char* path;
        const char* query;
        int status;
    };
    // The client stays the same while method, path and query vary: 400 marks a malformed game id,
    // round number or before value (empty, zero, negative, non-integer, repeated, overflowing),
    // 404 a well-formed round that is not stored or a path that matches no route.
    const Case cases[] = {
        {"GET", "/api/games/999999/rounds", "", 200},  // an unknown game has no rounds
        {"GET", "/api/games/123456/rounds", "before=2", 200},
        {"GET", "/api/games/12345/rounds", "", 400},
        {"GET", "/api/games/12345a/rounds/1", "", 400},
        {"GET", "/api/games/1234567/rounds/1.csv", "", 400},
        {"GET", "/api/games/123456/rounds", "before=", 400},
        {"GET", "/api/games/123456/rounds", "before=0", 400},
        {"GET", "/api/games/123456/rounds", "before=-1", 400},
        {"GET", "/api/games/123456/rounds", "before=x", 400},
        {"GET", "/api/games/123456/rounds", "before=1.5", 400},
        {"GET", "/api/games/123456/rounds", "before=1&before=2", 400},
        {"GET", "/api/games/123456/rounds", "before=99999999999999999999", 400},
        {"GET", "/api/games/123456/rounds/", "", 400},
        {"GET", "/api/games/123456/rounds/0", "", 400},
        {"GET", "/api/games/123456/rounds/-1", "", 400},
        {"GET", "/api/games/123456/rounds/01", "", 400},
        {"GET", "/api/games/123456/rounds/abc", "", 400},
        {"GET", "/api/games/123456/rounds/1e3", "", 400},
        {"GET", "/api/games/123456/rounds/1234567890", "", 400},
        {"GET", "/api/games/123456/rounds/.csv", "", 400},
        {"GET", "/api/games/123456/rounds/1.json", "", 400},
        {"GET", "/api/games/123456/rounds/1/x", "", 400},
        {"GET", "/api/games/123456/rounds/3", "", 404},
        {"GET", "/api/games/123456/rounds/3.csv", "", 404},
        {"GET", "/api/games/123456/rounds/999999999", "", 404},
        {"GET", "/api/games/123456/roundsx", "", 404},
        {"POST", "/api/games/123456/rounds", "", 405},
        {"DELETE", "/api/games/123456/rounds/1", "", 405},
        {"PUT", "/api/games/123456/rounds/1.csv", "", 405},
    };
    for (const Case& c : cases) {
        auto reply = get(c.path, c.query, c.method);
        EXPECT_EQ(reply.status, c.status) << c.method << " " << c.path << "?" << c.query << ": " << reply.body;
        // A 405 must also tell which methods the address does take.
        if (c.status == 405) {
            EXPECT_EQ(header(reply, "Allow"), "GET, HEAD") << c.path;
        }
    }
    // After all cases, nothing was marked changed, the default game still has both rounds, and
    // reading the unknown game's list did not create it.
    EXPECT_TRUE(rig.changed.empty()) << "no read wrote anything";
    auto rounds = store.rounds(key("123456"), std::nullopt);
    ASSERT_TRUE(rounds.ok());
    EXPECT_EQ(rounds->rounds.size(), 2u);
    EXPECT_FALSE(store.game(key("999999"))->game.has_value());
}

}  // namespace
}  // namespace banko::server::test
