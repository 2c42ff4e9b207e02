// The players' API: the game's state and the claims.
#include "server/ServerFixture.h"

namespace banko::server::test {
namespace {

using nlohmann::json;

class PlayersApi : public ServerFixture {
protected:
    HttpResult claim(const std::string& gameNo, const std::string& body) {
        return client->request("POST", "/api/games/" + gameNo + "/claims", body, {{"Content-Type", "application/json"}});
    }
};

TEST_F(PlayersApi, GameStateIsJsonOr404) {
    auto missing = client->get("/api/games/123456");
    EXPECT_EQ(missing.status, 404);
    EXPECT_EQ(client->get("/api/games/12345").status, 400);
    EXPECT_EQ(client->get("/api/games/abcdef").status, 400);

    write("Spil i gang", "12", "123456", "20:01:00", "Hej");
    write("Spil i gang", "42", "123456", "20:01:05", "Hej");
    auto r = client->get("/api/games/123456");
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.headers["content-type"].rfind("application/json", 0), 0u);
    EXPECT_EQ(r.body, R"({"gameNo":"123456","status":"Spil i gang","lastNumber":"42","time":"20:01:05","message":"Hej","called":[12,42]})");
}

TEST_F(PlayersApi, AClaimBecomesAShoutRecordWithTheTrimmedName) {
    write("Spil i gang", "12", "123456", "20:01:00", "");
    auto r = claim("123456", R"({"name":"  Anna Hansen  "})");
    EXPECT_EQ(r.status, 201) << r.body;
    auto records = json::parse(players("123456"));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]["Info1"], "!!BANKO!!");
    EXPECT_EQ(records[0]["Info2"], "Anna Hansen");
}

TEST_F(PlayersApi, AClaimForAGameWithoutRecordIs404) {
    EXPECT_EQ(claim("123456", R"({"name":"Anna"})").status, 404);
    EXPECT_EQ(players("123456"), "[]");
}

TEST_F(PlayersApi, BadNamesAndBadJsonAre400AndStoreNothing) {
    write("Spil i gang", "12", "123456", "20:01:00", "");
    const std::vector<std::string> bodies{
        "", "not json", "[]", R"("Anna")", R"({"name":"Anna")", R"({})", R"({"navn":"Anna"})", R"({"name":42})",
        R"({"name":null})", R"({"name":""})", R"({"name":"   "})", "{\"name\":\"" + std::string(41, 'x') + "\"}",
        R"({"name":"An\nna"})", R"({"name":"Anna&item3=000000"})", R"({"name":"a=b"})", R"({"name":"100%"})",
        R"({"name":"a+b"})", std::string(8000, '[')};
    for (const auto& body : bodies) EXPECT_EQ(claim("123456", body).status, 400) << body.substr(0, 60);
    EXPECT_EQ(claim("12345", R"({"name":"Anna"})").status, 400);
    EXPECT_EQ(players("123456"), "[]");
    // None of those counted against the limit: five good claims still pass.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(claim("123456", R"({"name":"Anna"})").status, 201);
    EXPECT_EQ(claim("123456", "{\"name\":\"" + std::string(40, 'x') + "\"}").status, 429);
}

TEST_F(PlayersApi, MoreThanFiveClaimsAMinuteFromOneAddressAre429) {
    write("Spil i gang", "12", "123456", "20:01:00", "");
    for (int i = 0; i < 5; ++i) EXPECT_EQ(claim("123456", R"({"name":"Anna"})").status, 201) << i;
    auto refused = claim("123456", R"({"name":"Anna"})");
    EXPECT_EQ(refused.status, 429);
    EXPECT_EQ(refused.headers["retry-after"], "60");
    EXPECT_EQ(claim("654321", R"({"name":"Anna"})").status, 429) << "the limit is per address, not per game";
    EXPECT_EQ(json::parse(players("123456")).size(), 5u);
}

TEST_F(PlayersApi, BehindATrustedProxyTheLimitIsPerPlayerAddress) {
    auto claimFrom = [&](const std::string& address) {
        return client->request("POST", "/api/games/123456/claims", R"({"name":"Anna"})", {{"X-Real-IP", address}});
    };
    // Without --trust-proxy the header is ignored: all six come from 127.0.0.1.
    write("Spil i gang", "12", "123456", "20:01:00", "");
    for (int i = 0; i < 5; ++i) EXPECT_EQ(claimFrom("10.0.0." + std::to_string(i)).status, 201);
    EXPECT_EQ(claimFrom("10.0.0.9").status, 429);

    startServer({"--trust-proxy"});
    for (int i = 0; i < 5; ++i) EXPECT_EQ(claimFrom("10.0.0.1").status, 201);
    EXPECT_EQ(claimFrom("10.0.0.1").status, 429);
    EXPECT_EQ(claimFrom("10.0.0.2").status, 201);
}

}  // namespace
}  // namespace banko::server::test
