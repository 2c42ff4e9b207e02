// A caller's request for a card by serial at the router: the secret in its header, the card's
// rows without a code, and the same penalty for wrong secrets as the callers' posts.
#include "cards/CardRows.h"
#include "cards/StripGenerator.h"
#include "protocol/Endpoints.h"
#include "server/game/Hall.h"
#include "server/game/HallCards.h"
#include "server/guard/HallSecret.h"
#include "server/store/RouterRig.h"
#include "server/support/MemoryGameStore.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace banko::server::test {
namespace {

const std::string kBuiltIn(kCallersBuiltInSecret);
const cards::CardKey kKey{"a-hall-card-key-for-the-router-tests"};

Request cardRequest(const std::string& body, std::optional<std::string> secret, const std::string& client = "127.0.0.1") {
    Request request{"POST", protocol::pathOf(protocol::Endpoint::card), body, client};
    request.callerSecret = std::move(secret);
    return request;
}

class CallerCardRequest : public ::testing::Test {
protected:
    Reply ask(const Request& request) {
        auto reply = rig.exchange({request}).front();
        EXPECT_TRUE(reply);
        return reply.value_or(Reply{});
    }

    std::unique_ptr<HallCards> cards = HallCards::create(kKey);
    MemoryGameStore store;
    RouterRig rig{store, kBuiltIn, cards.get()};
};

TEST_F(CallerCardRequest, TheRightSecretInTheHeaderGetsTheCardsRowsAsTheKeyMakesThem) {
    auto generator = cards::StripGenerator::create(kKey);
    for (const cards::Serial serial : {cards::Serial{12, 3}, cards::Serial{1, 1}, cards::Serial{9999, 6}}) {
        const std::string text = cards::formatSerial(serial);
        const Reply reply = ask(cardRequest("card=" + text, kBuiltIn));
        ASSERT_EQ(reply.status, 200) << text << " " << reply.body;
        EXPECT_EQ(reply.body, (nlohmann::ordered_json{{"serial", text}, {"rows", cards::rowsOf(generator->card(serial))}}.dump()));
    }
}

TEST_F(CallerCardRequest, TheSecretCountsOnlyInTheHeaderAndTheBuiltInOneOnlyFromThisMachine) {
    struct Case {
        const char* what;
        Request request;
    };
    const Case cases[] = {
        {"no secret", cardRequest("card=0012-3", std::nullopt)},
        {"a wrong secret", cardRequest("card=0012-3", "83kwzt5hn7")},
        {"an empty secret", cardRequest("card=0012-3", "")},
        {"the secret in the form", cardRequest("secretWord=" + kBuiltIn + "&card=0012-3", std::nullopt)},
        {"the built-in secret from afar", cardRequest("card=0012-3", kBuiltIn, "203.0.113.5")},
    };
    // Each from an address of its own, so that none meets the penalty for repeated ones.
    int address = 10;
    for (Case c : cases) {
        if (c.request.client == "127.0.0.1") c.request.client = "127.0.0." + std::to_string(address++);
        const Reply reply = ask(c.request);
        EXPECT_EQ(reply.status, 403) << c.what;
        EXPECT_EQ(reply.body.find("rows"), std::string::npos) << c.what;
    }
    Request query = cardRequest("card=0012-3", std::nullopt, "127.0.0.30");
    query.query = "secretWord=" + kBuiltIn;
    EXPECT_EQ(ask(query).status, 403) << "the secret in the query";
}

TEST_F(CallerCardRequest, ASerialThatIsNoCardsIs404AndAMissingOneIs400) {
    for (const char* serial : {"0000-1", "0012-7", "10000-1", "12-3", "abc", "", "0012-3%00"}) {
        const Reply reply = ask(cardRequest(std::string("card=") + serial, kBuiltIn));
        EXPECT_EQ(reply.status, 404) << serial << " " << reply.body;
    }
    EXPECT_EQ(ask(cardRequest("serial=0012-3", kBuiltIn)).status, 400);
    Request get = cardRequest("card=0012-3", kBuiltIn);
    get.method = "GET";
    EXPECT_EQ(ask(get).status, 405);
}

TEST(CallerCardRequestWithoutKey, Is501OnceTheSecretIsRightAnd403Before) {
    MemoryGameStore store;
    RouterRig rig(store);
    EXPECT_EQ(rig.exchange({cardRequest("card=0012-3", kBuiltIn)}).front()->status, 501);
    EXPECT_EQ(rig.exchange({cardRequest("card=0012-3", "wrong")}).front()->status, 403)
        << "a client without the secret learns nothing of the hall's key";
}

// Wrong secrets in card requests and in record posts fill one allowance per address: after five,
// that address's posts of either kind are refused unchecked.
TEST_F(CallerCardRequest, WrongSecretsShareThePenaltyOfTheCallersPosts) {
    const Request deletion{"POST", protocol::pathOf(protocol::Endpoint::deleteGame), "secretWord=wrong&item3=123456",
                           "127.0.0.5"};
    std::vector<Request> guesses;
    for (int i = 0; i < 3; ++i) guesses.push_back(cardRequest("card=0012-3", "guess" + std::to_string(i), "127.0.0.5"));
    guesses.push_back(deletion);
    guesses.push_back(deletion);
    for (const auto& reply : rig.exchange(guesses)) EXPECT_EQ(reply->status, 403);
    EXPECT_EQ(ask(cardRequest("card=0012-3", kBuiltIn, "127.0.0.5")).status, 429) << "even with the right secret";
    Request rightDeletion = deletion;
    rightDeletion.body = "secretWord=" + kBuiltIn + "&item3=123456";
    EXPECT_EQ(ask(rightDeletion).status, 429);
    EXPECT_EQ(ask(cardRequest("card=0012-3", kBuiltIn, "127.0.0.6")).status, 200) << "another address is served";
    rig.env.clock.advance(std::chrono::seconds(1));
    EXPECT_EQ(ask(cardRequest("card=0012-3", kBuiltIn, "127.0.0.5")).status, 200) << "the penalty runs down";
}

// Each hall's callers get the cards of their own hall's key, chosen by the secret in the header; a
// hall without a key answers 501 even while others have one. A hall's secret also opens the card
// document to the browser caller.
TEST_F(CallerCardRequest, EachHallsSecretGetsTheCardsOfItsOwnKey) {
    const cards::CardKey otherKey{"another-hall-card-key-for-router-tests"};
    Hall keyed{.id = 7, .shortName = "kuglesalen", .displayName = "Kuglesalen",
               .secretHash = hallSecretHash("kuglesalen-secret"), .cardKey = otherKey};
    Hall keyless{.id = 8, .shortName = "hal-b", .displayName = "Hal B", .secretHash = hallSecretHash("hal-b-secret"), .cardKey = std::nullopt};
    ASSERT_TRUE(rig.halls.replace({keyed, keyless}).empty());

    const cards::Serial serial{12, 3};
    auto rowsBy = [&](const cards::CardKey& key) {
        return nlohmann::ordered_json(cards::rowsOf(cards::StripGenerator::create(key)->card(serial)));
    };
    ASSERT_NE(rowsBy(kKey), rowsBy(otherKey)) << "the two keys must make different cards for the test to tell";
    const Reply ofDefault = ask(cardRequest("card=0012-3", kBuiltIn));
    const Reply ofKeyed = ask(cardRequest("card=0012-3", "kuglesalen-secret"));
    ASSERT_EQ(ofDefault.status, 200) << ofDefault.body;
    ASSERT_EQ(ofKeyed.status, 200) << ofKeyed.body;
    EXPECT_EQ(nlohmann::ordered_json::parse(ofDefault.body)["rows"], rowsBy(kKey));
    EXPECT_EQ(nlohmann::ordered_json::parse(ofKeyed.body)["rows"], rowsBy(otherKey));
    EXPECT_EQ(ask(cardRequest("card=0012-3", "hal-b-secret")).status, 501);

    // The rig has no card document: past the secret's check the answer is 404.
    const Request document{"POST", "/caller/Bankoplader.pdf", "secretWord=kuglesalen-secret", "127.0.0.1"};
    EXPECT_EQ(ask(document).status, 404);
    Request wrong = document;
    wrong.body = "secretWord=no-hall-secret";
    EXPECT_EQ(ask(wrong).status, 403);
}

}  // namespace
}  // namespace banko::server::test
