// The hall's cards on the players' side, against the real server: a card found by serial and
// code, the limit on guessing, and a claim that names a card with its verdict in the record the
// caller reads and in the answer the page shows.
#include "server/ServerFixture.h"
#include "server/game/ListedCards.h"
#include "cards/CheckCode.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <vector>

namespace banko::server::test {
namespace {

using nlohmann::json;

class CardsAndClaims : public StoreServerFixture {
protected:
    void SetUp() override {
        cards = listedCards(BANKO_VERDICT_FIXTURE);
        ASSERT_EQ(cards.size(), 6u);
        startServer({}, {"BANKO_CARD_KEY=" + kListedCardsKey});
    }

    HttpResult lookUp(const std::string& serial, const std::string& code, HttpClient* from = nullptr) {
        return (from ? *from : *client).get("/api/cards/" + serial + "?code=" + code);
    }
    // A caller's card request: the serial in the form, the secret in the header.
    HttpResult callerAsks(const std::string& serial, const std::string& secret) {
        return client->request("POST", kSpille + "BankoCard.php", "card=" + serial,
                               {{"Content-Type", "application/x-www-form-urlencoded"}, {"X-Banko-Secret", secret}});
    }
    HttpResult claim(const std::string& gameNo, const json& body, HttpClient* from = nullptr) {
        return StoreServerFixture::claim(gameNo, body.dump(), {}, from);
    }
    // A new game with these numbers called, as the caller's posts leave it.
    void play(const std::string& gameNo, const std::vector<int>& called) {
        write("Nyt spil", "00", gameNo, "Nyt spil", "");
        for (int number : called) write("Spil i gang", std::to_string(number), gameNo, "20:00:00", "");
    }
    std::string lastRecordText(const std::string& gameNo) {
        auto records = json::parse(players(gameNo));
        return records.empty() ? "" : records.back().at("Info2").get<std::string>();
    }

    std::map<std::string, ListedCard> cards;
};

// The serial and code of each of the hall's first cards, as printed beside them.
std::vector<std::pair<std::string, std::string>> printedCards(std::size_t count) {
    auto codes = cards::CheckCodes::create(cards::CardKey{kListedCardsKey});
    std::vector<std::pair<std::string, std::string>> printed;
    for (std::size_t i = 0; i < count; ++i) {
        const cards::Serial serial{static_cast<int>(1 + i / 6), static_cast<int>(1 + i % 6)};
        printed.emplace_back(cards::formatSerial(serial), codes->codeFor(serial));
    }
    return printed;
}

// A code of the alphabet that is not `code`.
std::string otherThan(const std::string& code) {
    std::string other = code;
    other[0] = other[0] == '3' ? '4' : '3';
    return other;
}

std::vector<int> rowsCalled(const ListedCard& card, std::initializer_list<int> rows, std::initializer_list<int> more = {}) {
    std::vector<int> called(more);
    for (int row : rows) called.insert(called.end(), card.rows[row].begin(), card.rows[row].end());
    return called;
}

TEST_P(CardsAndClaims, ACardIsFoundBySerialAndCodeAndNoAnswerTellsWhichSerialsExist) {
    const ListedCard& third = cards.at("0012-3");
    auto found = lookUp("0012-3", third.code);
    EXPECT_EQ(found.status, 200);
    EXPECT_EQ(found.headers["content-type"].rfind("application/json", 0), 0u);
    EXPECT_EQ(found.body, (nlohmann::ordered_json{{"serial", "0012-3"}, {"rows", third.rows}}.dump()))
        << "the serial as printed, then the rows";
    std::string lower = third.code;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(lookUp("0012-3", lower).status, 200) << "a code typed in small letters";

    const std::string notFound = lookUp("0012-3", "3333").body;
    const std::vector<std::pair<std::string, std::string>> misses{
        {"0012-3", "3333"}, {"0012-3", cards.at("0012-4").code}, {"0012-3", ""}, {"0012-3", third.code + "X"},
        {"0012-7", third.code}, {"0000-1", third.code}, {"10000-1", third.code}, {"12-3", third.code},
        {"abc", third.code}, {"0012-3%00", third.code}};
    for (const auto& [serial, code] : misses) {
        auto r = lookUp(serial, code);
        EXPECT_EQ(r.status, 404) << serial << " " << code;
        EXPECT_EQ(r.body, notFound) << serial << " " << code;
    }
    EXPECT_EQ(client->get("/api/cards/0012-3").status, 400) << "no code at all";
    EXPECT_EQ(client->post("/api/cards/0012-3?code=" + third.code, "").status, 405);
    EXPECT_NE(server->output().find("card key loaded"), std::string::npos);
    EXPECT_EQ(server->output().find(kListedCardsKey), std::string::npos) << "the key is never printed";
}

TEST_P(CardsAndClaims, GuessingOneCardsCodeIsLimitedPerAddressAndSerial) {
    const ListedCard& third = cards.at("0012-3");
    for (int i = 0; i < 10; ++i) EXPECT_EQ(lookUp("0012-3", "33" + std::to_string(10 + i)).status, 404) << i;
    auto refused = lookUp("0012-3", third.code);
    EXPECT_EQ(refused.status, 429) << "even with the right code";
    EXPECT_EQ(refused.headers["retry-after"], "60");
    EXPECT_EQ(lookUp("0012-4", cards.at("0012-4").code).status, 200) << "another card has its own tries";
    HttpClient neighbour(server->port(), "", Route{"127.0.0.1", "127.0.0.2"});
    EXPECT_EQ(lookUp("0012-3", third.code, &neighbour).status, 200) << "another address has its own tries";
}

// A hall of 300 behind one NAT address, honest: every player mistypes the code once, adds the
// card, and shouts with it. Everything goes through.
TEST_P(CardsAndClaims, AHallOf300BehindOneAddressAllGetThrough) {
    play("123456", {1, 2, 3});
    const auto printed = printedCards(300);
    for (std::size_t player = 0; player < printed.size(); ++player) {
        const auto& [serial, code] = printed[player];
        ASSERT_EQ(lookUp(serial, otherThan(code)).status, 404) << player;
        ASSERT_EQ(lookUp(serial, code).status, 200) << player;
        auto shout = claim("123456", {{"name", "Spiller " + std::to_string(player)}, {"card", serial}, {"code", code}});
        ASSERT_EQ(shout.status, 201) << player;
        ASSERT_EQ(json::parse(shout.body)["verdict"]["rows"], 0) << player << ": the card was checked";
    }
    EXPECT_EQ(json::parse(players("123456")).size(), 300u);
}

// Every serial has a card, so a guesser tries one code at many serials. Wrong codes, looked up
// or claimed, come out of one budget per address; past it no code is checked for the address:
// a lookup is refused even with the right code, and a claim still reaches the caller, without
// its card. Another address is not held back.
TEST_P(CardsAndClaims, GuessingCodesAcrossSerialsMeetsTheAddressesBudget) {
    play("123456", {1, 2, 3});
    const auto printed = printedCards(602);
    for (std::size_t i = 0; i < 550; ++i)
        ASSERT_EQ(lookUp(printed[i].first, otherThan(printed[i].second)).status, 404) << i;
    for (std::size_t i = 550; i < 600; ++i) {
        auto guess = claim("123456", {{"name", "G" + std::to_string(i)}, {"card", printed[i].first},
                                      {"code", otherThan(printed[i].second)}});
        ASSERT_EQ(guess.status, 201) << i;
        ASSERT_EQ(json::parse(guess.body)["verdict"]["rows"], nullptr) << i << ": a wrong code, checked";
    }
    const auto& [serial, code] = printed[600];
    auto refused = lookUp(serial, otherThan(code));
    EXPECT_EQ(refused.status, 429);
    EXPECT_NE(refused.body.find("wrong codes"), std::string::npos) << refused.body;
    EXPECT_EQ(lookUp(serial, code).status, 429) << "not checked, so no answer tells a right code";
    auto unchecked = claim("123456", {{"name", "Anna"}, {"card", serial}, {"code", code}});
    EXPECT_EQ(unchecked.status, 201) << "the shout still reaches the caller";
    EXPECT_EQ(unchecked.body, R"({"verdict":null})");
    EXPECT_EQ(lastRecordText("123456"), "Anna · uden plade");

    HttpClient neighbour(server->port(), "", Route{"127.0.0.1", "127.0.0.2"});
    EXPECT_EQ(lookUp(printed[601].first, printed[601].second, &neighbour).status, 200) << "another address";
}

// Each claim names a card with a code, or none; the caller reads the verdict in the record and
// the page in the answer.
TEST_P(CardsAndClaims, AClaimsVerdictIsInTheRecordAndInTheAnswer) {
    const ListedCard& first = cards.at("0012-1");
    const ListedCard& fifth = cards.at("0012-5");
    struct Case {
        const char* name;
        std::vector<int> called;
        json body;
        json verdict;
        std::string record;
    };
    const Case cases[] = {
        {"no row", rowsCalled(first, {}, {first.rows[0][0], first.rows[1][0], 2}),
         {{"name", "Anna"}, {"card", "0012-1"}, {"code", first.code}},
         {{"card", "0012-1"}, {"rows", 0}, {"text", "0012-1 · ingen række"}}, "Anna · 0012-1 · ingen række"},
        {"one row", rowsCalled(first, {1}, {7}), {{"name", "Anna"}, {"card", "0012-1"}, {"code", first.code}},
         {{"card", "0012-1"}, {"rows", 1}, {"text", "0012-1 · 1 række"}}, "Anna · 0012-1 · 1 række"},
        {"two rows", rowsCalled(fifth, {2, 0}), {{"name", "Bo"}, {"card", "0012-5"}, {"code", fifth.code}},
         {{"card", "0012-5"}, {"rows", 2}, {"text", "0012-5 · 2 rækker"}}, "Bo · 0012-5 · 2 rækker"},
        {"a full card", rowsCalled(fifth, {0, 1, 2}), {{"name", "Bo"}, {"card", "0012-5"}, {"code", fifth.code}},
         {{"card", "0012-5"}, {"rows", 3}, {"text", "0012-5 · fuld plade"}}, "Bo · 0012-5 · fuld plade"},
        {"a wrong code", rowsCalled(fifth, {0, 1, 2}), {{"name", "Cy"}, {"card", "0012-5"}, {"code", first.code}},
         {{"card", "0012-5"}, {"rows", nullptr}, {"text", "0012-5 · forkert kode, tjek pladen"}},
         "Cy · 0012-5 · forkert kode, tjek pladen"},
        {"no card", rowsCalled(fifth, {0}), {{"name", "Di"}}, nullptr, "Di · uden plade"},
    };
    int game = 300000;
    for (const auto& c : cases) {
        const std::string gameNo = std::to_string(++game);
        play(gameNo, c.called);
        auto answer = claim(gameNo, c.body);
        EXPECT_EQ(answer.status, 201) << c.name << ": " << answer.body;
        EXPECT_EQ(json::parse(answer.body), (json{{"verdict", c.verdict}})) << c.name;
        EXPECT_EQ(lastRecordText(gameNo), c.record) << c.name;
        // A refused claim leaves no record: that must read as a failure, not end the test binary.
        const json records = json::parse(players(gameNo));
        if (records.empty()) {
            ADD_FAILURE() << c.name << ": the claim left no record";
            continue;
        }
        EXPECT_EQ(records.back().at("Info1"), "!!BANKO!!") << c.name;
    }
}

TEST_P(CardsAndClaims, TheVerdictSpeaksTheHallsLanguage) {
    const ListedCard& fifth = cards.at("0012-5");
    for (auto [language, record] : {std::pair{"nb", "Bo · 0012-5 · 2 rekker"}, std::pair{"en", "Bo · 0012-5 · 2 rows"}}) {
        startServer({"--lang", language}, {"BANKO_CARD_KEY=" + kListedCardsKey});
        play("123456", rowsCalled(fifth, {0, 2}));
        EXPECT_EQ(claim("123456", {{"name", "Bo"}, {"card", "0012-5"}, {"code", fifth.code}}).status, 201) << language;
        EXPECT_EQ(lastRecordText("123456"), record) << language;
    }
}

TEST_P(CardsAndClaims, AMalformedCardIsRefusedAndNothingIsStored) {
    play("123456", {1, 2, 3});
    const std::string code = cards.at("0012-3").code;
    const json bodies[] = {
        {{"name", "Anna"}, {"card", "0012-3"}},
        {{"name", "Anna"}, {"code", code}},
        {{"name", "Anna"}, {"card", "12-3"}, {"code", code}},
        {{"name", "Anna"}, {"card", "0012-7"}, {"code", code}},
        {{"name", "Anna"}, {"card", 123}, {"code", code}},
        {{"name", "Anna"}, {"card", "0012-3"}, {"code", 4711}},
        {{"name", "Anna"}, {"card", nullptr}, {"code", nullptr}},
    };
    for (const auto& body : bodies) EXPECT_EQ(claim("123456", body).status, 400) << body.dump();
    EXPECT_EQ(players("123456"), "[]");
}

// A caller holds the secret, so it needs no check code; the secret goes nowhere but the header.
TEST_P(CardsAndClaims, ACallerGetsACardBySerialWithTheSecretInItsHeader) {
    const ListedCard& third = cards.at("0012-3");
    auto found = callerAsks("0012-3", callerSecret);
    EXPECT_EQ(found.status, 200);
    EXPECT_EQ(found.body, (nlohmann::ordered_json{{"serial", "0012-3"}, {"rows", third.rows}}.dump()));
    EXPECT_EQ(callerAsks("0012-7", callerSecret).status, 404);
    EXPECT_EQ(callerAsks("0012-3", callerSecret + "x").status, 403);
    EXPECT_EQ(client->post(kSpille + "BankoCard.php", "secretWord=" + callerSecret + "&card=0012-3").status, 403);
}

// Without the hall's key nothing can be checked: the page is told so, and a shout that names a
// card still reaches the caller, with the name alone.
TEST_P(CardsAndClaims, WithoutACardKeyLookupsAre501AndClaimsGoThroughWithTheNameAlone) {
    startServer();
    const ListedCard& third = cards.at("0012-3");
    auto off = lookUp("0012-3", third.code);
    EXPECT_EQ(off.status, 501);
    EXPECT_NE(off.body.find("no card key"), std::string::npos) << off.body;
    EXPECT_EQ(callerAsks("0012-3", callerSecret).status, 501);
    play("123456", rowsCalled(third, {0}));
    auto answer = claim("123456", {{"name", "Anna"}, {"card", "0012-3"}, {"code", third.code}});
    EXPECT_EQ(answer.status, 201);
    EXPECT_EQ(answer.body, R"({"verdict":null})");
    EXPECT_EQ(lastRecordText("123456"), "Anna · uden plade");
    EXPECT_NE(server->output().find("no card key"), std::string::npos);
}

// The key file is read like banko-cards reads it (a line end is no part of the key); one that
// other users can read still works, with a warning.
TEST_P(CardsAndClaims, TheKeyCanComeFromAFile) {
    if (repeatsAStoreIndependentTest()) GTEST_SKIP() << "the store takes no part: runs on SQLite";
    const std::string file = dir.file("hall.key");
    std::ofstream(file) << kListedCardsKey << "\n";
    for (auto mode : {std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                      std::filesystem::perms::owner_read | std::filesystem::perms::owner_write | std::filesystem::perms::others_read}) {
        std::filesystem::permissions(file, mode);
        startServer({"--card-key-file", file});
        EXPECT_EQ(lookUp("0012-3", cards.at("0012-3").code).status, 200);
        const bool warned = server->output().find("can be read by other users") != std::string::npos;
        EXPECT_EQ(warned, (mode & std::filesystem::perms::others_read) != std::filesystem::perms::none);
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, CardsAndClaims, ::testing::ValuesIn(storesUnderTest()), storeName);

}  // namespace
}  // namespace banko::server::test
