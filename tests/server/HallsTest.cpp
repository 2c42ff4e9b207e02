// Halls sharing one server: each caller's secret chooses its hall, each hall's players see only
// their own games under /h/{short}/, a rotated secret stops, and the hall commands refuse what
// they must, all while the server runs.
#include "server/EventStreamClient.h"
#include "server/HttpClient.h"
#include "server/ServerFixture.h"
#include "server/game/ListedCards.h"
#include "server/guard/PlayerLimits.h"
#include "cards/CheckCode.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace banko::server::test {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

struct HallRun {
    int exitCode = -1;
    std::string out;  // what it printed on standard output and error
};

class Halls : public StoreServerFixture {
protected:
    // `banko-server hall ARGS --db` on the fixture's database, as an operator runs it.
    HallRun hall(std::vector<std::string> args) {
        std::vector<std::string> argv{serverBinary(), "hall"};
        argv.insert(argv.end(), args.begin(), args.end());
        argv.insert(argv.end(), {"--db", database()});
        const std::string output = dir.file("hall-" + std::to_string(++runs) + ".out");
        ChildOptions options;
        options.outputFile = output;
        HallRun run;
        int status = runToEnd(argv, options);
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::ifstream in(output);
        std::stringstream text;
        text << in.rdbuf();
        run.out = text.str();
        return run;
    }
    // Adds a hall and returns its secret, as printed once.
    std::string addHall(const std::string& shortName, const std::string& name) {
        HallRun run = hall({"add", shortName, "--name", name});
        EXPECT_EQ(run.exitCode, 0) << run.out;
        std::string secret = run.out.substr(0, run.out.find('\n'));
        EXPECT_EQ(secret.size(), 64u) << run.out;
        return secret;
    }
    // The server reads the halls again within a fraction of a second: posts until one is taken.
    HttpResult writeUntilTaken(const std::string& secret, const std::string& last, const std::string& gameNo) {
        HttpResult r;
        for (int i = 0; i < 50; ++i) {
            r = post("BankoWrite.php", writeBody("Spil i gang", last, gameNo, "20:00:0" + last.substr(0, 1), "", secret));
            if (r.status == 200) break;
            std::this_thread::sleep_for(100ms);
        }
        return r;
    }
    json gameAt(const std::string& address) {
        auto r = client->get(address);
        EXPECT_EQ(r.status, 200) << address << ": " << r.body;
        return r.status == 200 ? json::parse(r.body) : json();
    }

    int runs = 0;
};

TEST_P(Halls, TwoHallsKeepTheSameGameNumberApartAndARotatedSecretStops) {
    const std::string a = addHall("kuglesalen", "Kuglesalen");
    const std::string b = addHall("hal-b", "Hal B");
    ASSERT_EQ(writeUntilTaken(a, "17", "123456").body, "1");
    ASSERT_EQ(writeUntilTaken(b, "42", "123456").body, "1");

    EXPECT_EQ(gameAt("/h/kuglesalen/api/games/123456")["called"], json::array({17}));
    EXPECT_EQ(gameAt("/h/hal-b/api/games/123456")["called"], json::array({42}));
    EXPECT_EQ(client->get("/api/games/123456").status, 404) << "the default hall has no such game";
    EXPECT_EQ(client->get("/h/nowhere/api/games/123456").status, 404);
    EXPECT_EQ(client->get("/h/kuglesalen/").status, 200) << "the hall's page";

    // A stream of hall A carries A's changes only.
    StreamOptions ofA;
    ofA.addressPrefix = "/h/kuglesalen";
    EventStreamClient stream(server->port(), "123456", ofA);
    ASSERT_EQ(stream.status(), 200);
    auto opening = stream.next();
    ASSERT_TRUE(opening.has_value());
    EXPECT_EQ(json::parse(opening->data)["called"], json::array({17}));
    ASSERT_EQ(post("BankoWrite.php", writeBody("Spil i gang", "5", "123456", "20:00:05", "", b)).body, "1");
    ASSERT_EQ(post("BankoWrite.php", writeBody("Spil i gang", "8", "123456", "20:00:08", "", a)).body, "1");
    auto next = stream.next();
    ASSERT_TRUE(next.has_value());
    EXPECT_EQ(json::parse(next->data)["called"], json::array({17, 8})) << "B's draw never reached A's stream";

    // Claims land in their own hall, and that hall's caller reads them with its secret.
    auto claimA = client->request("POST", "/h/kuglesalen/api/games/123456/claims", R"({"name":"Anna"})",
                                  {{"Content-Type", "application/json"}});
    EXPECT_EQ(claimA.status, 201) << claimA.body;
    EXPECT_EQ(json::parse(post("BankoGet.php", "secretWord=" + a + "&item1=123456").body).size(), 1u);
    EXPECT_EQ(post("BankoGet.php", "secretWord=" + b + "&item1=123456").body, "[]");
    EXPECT_EQ(players("123456"), "[]") << "the default hall's poll";

    // After a rotation the old secret is refused, on this server, from the next refresh on.
    HallRun rotated = hall({"rotate-secret", "kuglesalen"});
    ASSERT_EQ(rotated.exitCode, 0) << rotated.out;
    const std::string fresh = rotated.out.substr(0, rotated.out.find('\n'));
    ASSERT_EQ(writeUntilTaken(fresh, "9", "123456").body, "1");
    EXPECT_EQ(post("BankoWrite.php", writeBody("Spil i gang", "3", "123456", "20:00:03", "", a)).status, 403);
    EXPECT_EQ(gameAt("/h/kuglesalen/api/games/123456")["called"], json::array({17, 8, 9}));

    // No secret in the list, nor in the server's output.
    HallRun list = hall({"list"});
    EXPECT_EQ(list.exitCode, 0);
    EXPECT_NE(list.out.find("kuglesalen\tKuglesalen"), std::string::npos) << list.out;
    for (const std::string& secret : {a, b, fresh}) {
        EXPECT_EQ(list.out.find(secret), std::string::npos);
        EXPECT_EQ(server->output().find(secret), std::string::npos);
    }
}

TEST_P(Halls, TheHallCommandsRefuseWhatTheyMust) {
    addHall("kuglesalen", "Kuglesalen");
    const std::string b = addHall("hal-b", "Hal B");
    ASSERT_EQ(writeUntilTaken(b, "1", "222222").body, "1");
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string says;
    };
    const Case cases[] = {
        {{"add", "Kuglesalen", "--name", "X"}, 2, "short name"},
        {{"add", "k", "--name", "X"}, 2, "short name"},
        {{"add", "hal/c", "--name", "X"}, 2, "short name"},
        {{"add", "hal-c"}, 2, "--name"},
        {{"add", "hal-c", "--name", "X", "--lang", "sv"}, 2, "--lang"},
        {{"add", "kuglesalen", "--name", "Again"}, 1, "exists already"},
        {{"rotate-secret", "nowhere"}, 1, "no hall named nowhere"},
        {{"set-card-key", "kuglesalen", "/nonexistent/key"}, 1, ""},
        {{"remove", "hal-b"}, 1, "--with-games"},
        {{"remove", "nowhere"}, 1, "no hall named nowhere"},
        {{"frobnicate"}, 2, "unknown command"},
    };
    for (const Case& c : cases) {
        HallRun run = hall(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.args[0] << " " << (c.args.size() > 1 ? c.args[1] : "") << ": " << run.out;
        EXPECT_NE(run.out.find(c.says), std::string::npos) << run.out;
    }
    HallRun removed = hall({"remove", "hal-b", "--with-games"});
    EXPECT_EQ(removed.exitCode, 0) << removed.out;
    EXPECT_EQ(client->get("/h/hal-b/api/games/222222").status, 404) << "its games went with it";
    for (int i = 0; i < 50 && client->get("/h/hal-b/").status != 404; ++i) std::this_thread::sleep_for(100ms);
    EXPECT_EQ(client->get("/h/hal-b/").status, 404) << "the server no longer knows the hall";
    EXPECT_EQ(post("BankoWrite.php", writeBody("Spil", "2", "222222", "20:00:02", "", b)).status, 403);
}

// A hall's caller hears its own players' shouts: its poll names the hall by the secret in its
// header, and the form is the one every caller sends.
TEST_P(Halls, AHallsPollReadsItsOwnHallByTheSecretInItsHeader) {
    const std::string a = addHall("kuglesalen", "Kuglesalen");
    const std::string b = addHall("hal-b", "Hal B");
    ASSERT_EQ(writeUntilTaken(a, "17", "123456").body, "1");
    ASSERT_EQ(writeUntilTaken(b, "42", "123456").body, "1");
    auto shout = client->request("POST", "/h/hal-b/api/games/123456/claims", R"({"name":"Bente"})",
                                 {{"Content-Type", "application/json"}});
    ASSERT_EQ(shout.status, 201) << shout.body;
    auto pollWith = [&](const std::string& secret) {
        return client->request("POST", kSpille + "BankoGet.php", "item1=123456",
                               {{"Content-Type", "application/x-www-form-urlencoded"}, {"X-Banko-Secret", secret}});
    };
    const HttpResult ofB = pollWith(b);
    ASSERT_EQ(ofB.status, 200) << ofB.body;
    const json records = json::parse(ofB.body);
    ASSERT_EQ(records.size(), 1u) << ofB.body;
    EXPECT_EQ(records[0]["Info1"], "!!BANKO!!");
    EXPECT_NE(records[0]["Info2"].get<std::string>().find("Bente"), std::string::npos) << records[0];
    EXPECT_EQ(pollWith(a).body, "[]") << "hall A's caller does not stop for B's player";
    EXPECT_EQ(players("123456"), "[]") << "the poll without the header reads the default hall";
    EXPECT_EQ(pollWith("no-hall-has-this-secret").status, 403);
}

// The players' limits count per hall: a name that used up its claims in one hall still has all of
// them in another, from the same address.
TEST_P(Halls, TheLimitsCountPerHall) {
    const std::string a = addHall("kuglesalen", "Kuglesalen");
    const std::string b = addHall("hal-b", "Hal B");
    ASSERT_EQ(writeUntilTaken(a, "17", "123456").body, "1");
    ASSERT_EQ(writeUntilTaken(b, "42", "123456").body, "1");
    auto claimIn = [&](const std::string& shortName) {
        return client->request("POST", "/h/" + shortName + "/api/games/123456/claims", R"({"name":"Anna"})",
                               {{"Content-Type", "application/json"}}).status;
    };
    for (std::size_t i = 0; i < kClaimsPerWindow; ++i) ASSERT_EQ(claimIn("kuglesalen"), 201) << i;
    EXPECT_EQ(claimIn("kuglesalen"), 429);
    EXPECT_EQ(claimIn("hal-b"), 201) << "another hall's players are counted apart";
    EXPECT_EQ(claim("123456", R"({"name":"Anna"})").status, 404) << "and the default hall's, which has no such game";
}

// Each hall checks cards with its own key and words its verdicts in its own language; a hall
// without a key checks none until it is given one, with the server running.
TEST_P(Halls, EachHallChecksCardsWithItsOwnKey) {
    if (repeatsAStoreIndependentTest()) GTEST_SKIP() << "the store takes no part in the card check";
    const std::string keyFile = dir.file("hall.key");
    std::ofstream(keyFile) << kListedCardsKey << "\n";
    std::filesystem::permissions(keyFile, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    HallRun added = hall({"add", "kortsal", "--name", "Kortsal", "--card-key-file", keyFile, "--lang", "en"});
    ASSERT_EQ(added.exitCode, 0) << added.out;
    const std::string secret = added.out.substr(0, added.out.find('\n'));
    addHall("nokey", "Uden kort");
    auto codes = cards::CheckCodes::create(cards::CardKey{kListedCardsKey});
    const std::string code = codes->codeFor(cards::Serial{1, 1});
    const std::string lookUp = "/api/cards/0001-1?code=" + code;

    HttpResult found;
    for (int i = 0; i < 50 && (found = client->get("/h/kortsal" + lookUp)).status != 200; ++i) std::this_thread::sleep_for(100ms);
    EXPECT_EQ(found.status, 200) << found.body;
    EXPECT_EQ(client->get(lookUp).status, 501) << "the default hall has no key";
    EXPECT_EQ(client->get("/h/nokey" + lookUp).status, 501);

    ASSERT_EQ(writeUntilTaken(secret, "17", "123456").body, "1");
    auto claimed = client->request("POST", "/h/kortsal/api/games/123456/claims",
                                   R"({"name":"Anna","card":"0001-1","code":")" + code + R"("})",
                                   {{"Content-Type", "application/json"}});
    EXPECT_EQ(claimed.status, 201) << claimed.body;
    const json records = json::parse(post("BankoGet.php", "secretWord=" + secret + "&item1=123456").body);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_NE(records[0]["Info2"].get<std::string>().find("row"), std::string::npos) << records[0];

    HallRun keyed = hall({"set-card-key", "nokey", keyFile});
    ASSERT_EQ(keyed.exitCode, 0) << keyed.out;
    for (int i = 0; i < 50 && (found = client->get("/h/nokey" + lookUp)).status != 200; ++i) std::this_thread::sleep_for(100ms);
    EXPECT_EQ(found.status, 200) << found.body;
}

// Two nodes on one PostgreSQL database with two halls: a hall's write on one node reaches the
// other's followers of that hall only, and a rotation tells every node at once (NOTIFY).
TEST_P(Halls, NodesOnOneDatabaseShareTheHalls) {
    if (storeKind() != StoreKind::postgres) GTEST_SKIP() << "nodes share a PostgreSQL database";
    const std::string a = addHall("kuglesalen", "Kuglesalen");
    const std::string b = addHall("hal-b", "Hal B");
    ServerProcess second({"--db", database()});
    HttpClient other(second.port(), "", Route{second.host(), ""});
    auto writeOn = [&](HttpClient& node, const std::string& secret, const std::string& last) {
        return node.post(kSpille + "BankoWrite.php",
                         writeBody("Spil i gang", last, "123456", "20:00:00", "", secret));
    };
    ASSERT_EQ(writeUntilTaken(a, "17", "123456").body, "1");
    StreamOptions ofA;
    ofA.addressPrefix = "/h/kuglesalen";
    EventStreamClient stream(server->port(), "123456", ofA);
    ASSERT_EQ(stream.status(), 200);
    ASSERT_TRUE(stream.next().has_value());
    EXPECT_EQ(writeOn(other, b, "42").body, "1") << "the second node read the halls at start";
    EXPECT_EQ(writeOn(other, a, "8").body, "1");
    auto next = stream.next();
    ASSERT_TRUE(next.has_value());
    EXPECT_EQ(json::parse(next->data)["called"], json::array({17, 8})) << "hall B's write never reached it";

    HallRun rotated = hall({"rotate-secret", "kuglesalen"});
    ASSERT_EQ(rotated.exitCode, 0) << rotated.out;
    const std::string fresh = rotated.out.substr(0, rotated.out.find('\n'));
    // Each node reads the halls again at once, told by the command's NOTIFY (or at its next look).
    for (HttpClient* node : {client.get(), &other}) {
        HttpResult taken;
        for (int i = 0; i < 20 && (taken = writeOn(*node, fresh, "9")).status != 200; ++i) std::this_thread::sleep_for(20ms);
        EXPECT_EQ(taken.body, "1");
        EXPECT_EQ(writeOn(*node, a, "3").status, 403);
    }
    EXPECT_EQ(json::parse(other.get("/h/hal-b/api/games/123456").body)["called"], json::array({42}));
}

INSTANTIATE_TEST_SUITE_P(Stores, Halls, ::testing::ValuesIn(storesUnderTest()), storeName);

}  // namespace
}  // namespace banko::server::test
