// The players' API: the game's state, the claims and the big screen's QR code.
#include "server/ServerFixture.h"
#include "server/qr/QrCodeSvg.h"

#include <boost/asio/ip/tcp.hpp>

#include <csignal>
#include <fstream>

namespace banko::server::test {
namespace {

using nlohmann::json;

bool ipv6LoopbackAvailable() {
    boost::asio::io_context ioc;
    boost::asio::ip::tcp::acceptor probe(ioc);
    boost::system::error_code ec;
    probe.open(boost::asio::ip::tcp::v6(), ec);
    if (!ec) probe.bind({boost::asio::ip::address_v6::loopback(), 0}, ec);
    return !ec;
}

class PlayersApi : public StoreServerFixture {};

TEST_P(PlayersApi, GameStateIsJsonOr404) {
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

TEST_P(PlayersApi, AClaimBecomesAShoutRecordWithTheTrimmedName) {
    write("Spil i gang", "12", "123456", "20:01:00", "");
    auto r = claim("123456", R"({"name":"  Anna Hansen  "})");
    EXPECT_EQ(r.status, 201) << r.body;
    auto records = json::parse(players("123456"));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]["Info1"], "!!BANKO!!");
    EXPECT_EQ(records[0]["Info2"], "Anna Hansen · uden plade");
}

TEST_P(PlayersApi, AClaimForAGameWithoutRecordIs404) {
    EXPECT_EQ(claim("123456", R"({"name":"Anna"})").status, 404);
    EXPECT_EQ(players("123456"), "[]");
}

TEST_P(PlayersApi, BadNamesAndBadJsonAre400AndStoreNothing) {
    write("Spil i gang", "12", "123456", "20:01:00", "");
    std::vector<std::string> bodies{
        "", "not json", "[]", R"("Anna")", R"({"name":"Anna")", R"({})", R"({"navn":"Anna"})", R"({"name":42})",
        R"({"name":null})", R"({"name":""})", R"({"name":"   "})", "{\"name\":\"" + std::string(41, 'x') + "\"}",
        R"({"name":"An\nna"})", R"({"name":"Anna&item3=000000"})", R"({"name":"a=b"})", R"({"name":"100%"})",
        R"({"name":"a+b"})", std::string(8000, '[')};
    // Names that show nothing, or steer the text around them.
    for (const char* hidden : {"\u202eAnna", "An\u200bna", "\u200b", "\u00a0\u3000", "\u2066Bo\u2069", "\ufeff", "\u0301"})
        bodies.push_back(std::string(R"({"name":")") + hidden + "\"}");
    // A name that would read as the server's verdict in the caller's record.
    bodies.push_back(R"({"name":"Anna \u00b7 0001-1 \u00b7 fuld plade"})");
    bodies.push_back(R"({"name":"Anna · 0001-1 · fuld plade"})");
    bodies.push_back(R"({"name":"Anna \u30fb 0001-1 \u30fb fuld plade"})");
    for (const auto& body : bodies) EXPECT_EQ(claim("123456", body).status, 400) << body.substr(0, 60);
    EXPECT_EQ(claim("12345", R"({"name":"Anna"})").status, 400);
    EXPECT_EQ(players("123456"), "[]");
    // None of those counted against the limit: five good claims still pass.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(claim("123456", R"({"name":"Anna"})").status, 201);
    EXPECT_EQ(claim("123456", R"({"name":"Anna"})").status, 429);
}

// A hall's players may all come from one NAT address: every one of them can shout, while one
// name repeated from one address is held back. The limit is per address and name, not per game.
TEST_P(PlayersApi, ClaimsAreLimitedPerAddressAndName) {
    write("Spil i gang", "12", "123456", "20:01:00", "");
    write("Spil i gang", "12", "654321", "20:01:00", "");
    for (int i = 0; i < 300; ++i)
        ASSERT_EQ(claim("123456", R"({"name":"Spiller )" + std::to_string(i) + R"("})").status, 201) << i;
    EXPECT_EQ(json::parse(players("123456")).size(), 300u);

    for (int i = 0; i < 5; ++i) EXPECT_EQ(claim("123456", R"({"name":"Anna"})").status, 201) << i;
    auto refused = claim("123456", R"({"name":"Anna"})");
    EXPECT_EQ(refused.status, 429);
    EXPECT_EQ(refused.headers["retry-after"], "60");
    EXPECT_EQ(claim("654321", R"({"name":"Anna"})").status, 429) << "the same name in another game";
    EXPECT_EQ(claim("123456", R"({"name":"  Anna "})").status, 429) << "the name as stored, trimmed";
    EXPECT_EQ(claim("123456", R"({"name":"Anne"})").status, 201);
    HttpClient neighbour(server->port(), "", Route{"127.0.0.1", "127.0.0.2"});
    EXPECT_EQ(claim("123456", R"({"name":"Anna"})", {}, &neighbour).status, 201)
        << "Anna at another address";
    EXPECT_EQ(json::parse(players("123456")).size(), 307u);
}

TEST_P(PlayersApi, BehindATrustedProxyTheLimitIsPerPlayerAddress) {
    auto claimFrom = [&](const std::string& address) {
        return claim("123456", R"({"name":"Anna"})", {{"X-Real-IP", address}});
    };
    // Without --trust-proxy the header is ignored: all six come from 127.0.0.1.
    write("Spil i gang", "12", "123456", "20:01:00", "");
    for (int i = 0; i < 5; ++i) EXPECT_EQ(claimFrom("10.0.0." + std::to_string(i)).status, 201);
    EXPECT_EQ(claimFrom("10.0.0.9").status, 429);

    startServer({"--trust-proxy"}, withHallSecret());
    for (int i = 0; i < 5; ++i) EXPECT_EQ(claimFrom("10.0.0.1").status, 201);
    EXPECT_EQ(claimFrom("10.0.0.1").status, 429);
    EXPECT_EQ(claimFrom("::ffff:10.0.0.1").status, 429) << "the same address, IPv4-mapped";
    EXPECT_EQ(claimFrom("10.0.0.2").status, 201);
}

// X-Real-IP counts only as an IP literal: any other text would give a client as many keys
// as it likes. Such a request counts as the proxy's own.
TEST_P(PlayersApi, BehindATrustedProxyOnlyAnAddressNamesTheClient) {
    startServer({"--trust-proxy"}, withHallSecret());
    write("Spil i gang", "12", "123456", "20:01:00", "");
    const std::vector<std::string> notAddresses{"player-1", "10.0.0.1, 10.0.0.2", "", "10.0.0.256", "::1::2"};
    for (const auto& text : notAddresses)
        EXPECT_EQ(claim("123456", R"({"name":"Anna"})", {{"X-Real-IP", text}}).status, 201)
            << text;
    EXPECT_EQ(claim("123456", R"({"name":"Anna"})", {{"X-Real-IP", "garbage"}}).status, 429)
        << "all of them came from the proxy's own budget";
    EXPECT_EQ(claim("123456", R"({"name":"Anna"})").status, 429);
}

// A claim is JSON, said so in its Content-Type: what a form or a "simple" cross-site request can
// send (text/plain, form encodings) is refused, so no other web site can post a claim from a
// player's browser.
TEST_P(PlayersApi, AClaimMustComeAsJson) {
    write("Spil i gang", "12", "123456", "20:01:00", "");
    const std::string body = R"({"name":"Anna"})";
    for (const char* type : {"text/plain", "text/plain;charset=UTF-8", "application/x-www-form-urlencoded",
                             "multipart/form-data; boundary=x", "application/jsonp", "application/json-seq"}) {
        auto refused = client->request("POST", "/api/games/123456/claims", body, {{"Content-Type", type}});
        EXPECT_EQ(refused.status, 415) << type;
        EXPECT_EQ(refused.headers["content-type"].rfind("application/json", 0), 0u) << type;
    }
    EXPECT_EQ(client->post("/api/games/123456/claims", body).status, 415) << "no Content-Type at all";
    EXPECT_EQ(players("123456"), "[]");
    for (const char* type : {"application/json", "application/json; charset=utf-8", "Application/JSON"})
        EXPECT_EQ(client->request("POST", "/api/games/123456/claims", body, {{"Content-Type", type}}).status, 201) << type;
}

// Claims under ever new names from one address: the address has a cap of its own, sized for a
// hall behind one NAT address, and the caller's poll carries a game's newest records only.
TEST_P(PlayersApi, AFloodOfClaimsFromOneAddressIsCappedAndThePollStaysBounded) {
    write("Spil i gang", "12", "123456", "20:01:00", "");
    for (int i = 0; i < 600; ++i)
        ASSERT_EQ(claim("123456", R"({"name":"Flood )" + std::to_string(i) + R"("})").status, 201) << i;
    auto refused = claim("123456", R"({"name":"Flood 600"})");
    EXPECT_EQ(refused.status, 429);
    EXPECT_NE(refused.body.find("your address"), std::string::npos) << refused.body;
    EXPECT_EQ(refused.headers["retry-after"], "60");
    HttpClient neighbour(server->port(), "", Route{"127.0.0.1", "127.0.0.2"});
    EXPECT_EQ(claim("123456", R"({"name":"Anna"})", {}, &neighbour).status, 201) << "another address";

    auto records = json::parse(players("123456"));
    ASSERT_EQ(records.size(), 500u) << "the newest 500";
    EXPECT_EQ(records.front()["Info2"], "Flood 101 · uden plade");
    EXPECT_EQ(records.back()["Info2"], "Anna · uden plade");
}

// One IPv6 network (/64) is one client for the limit: its addresses are the client's to pick.
TEST_P(PlayersApi, IPv6ClientsAreLimitedPerSlash64) {
    startServer({"--trust-proxy"}, withHallSecret());
    write("Spil i gang", "12", "123456", "20:01:00", "");
    auto claimFrom = [&](const std::string& address) {
        return claim("123456", R"({"name":"Anna"})", {{"X-Real-IP", address}}).status;
    };
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(claimFrom("2001:db8:1:2::" + std::to_string(i)), 201);
    EXPECT_EQ(claimFrom("2001:db8:1:2:ffff:ffff:ffff:ffff"), 429);
    EXPECT_EQ(claimFrom("2001:DB8:1:2::99"), 429);
    EXPECT_EQ(claimFrom("2001:db8:1:3::1"), 201) << "the next /64 is another client";
}

// --trust-proxy on an IPv6 listener, or an IPv4-mapped one: the proxy on ::1 or
// ::ffff:127.0.0.1 is on this machine too, and the log shows the player, not the proxy.
TEST_P(PlayersApi, TrustProxyWorksOnIPv6AndMappedListeners) {
    if (!ipv6LoopbackAvailable()) GTEST_SKIP() << "no IPv6 loopback on this machine";
    // Players of their own for each listener: a limit kept in a shared database outlives the server.
    for (std::string listen : {"[::1]:0", "[::ffff:127.0.0.1]:0"}) {
        const std::string players = "10.0." + std::to_string(listen.size()) + ".";
        std::string log = dir.file("access-" + std::to_string(listen.size()) + ".log");
        startServer({"--trust-proxy", "--listen", listen, "--access-log", log}, withHallSecret());
        write("Spil i gang", "12", "123456", "20:01:00", "");
        auto claimFrom = [&](const std::string& address) {
            return claim("123456", R"({"name":"Anna"})", {{"X-Real-IP", address}}).status;
        };
        for (int i = 0; i < 5; ++i) EXPECT_EQ(claimFrom(players + "1"), 201) << listen;
        EXPECT_EQ(claimFrom(players + "1"), 429) << listen;
        EXPECT_EQ(claimFrom(players + "2"), 201) << listen;
        server->stop(SIGTERM);
        std::ifstream in(log);
        std::string text{std::istreambuf_iterator<char>(in), {}};
        EXPECT_NE(text.find(" " + players + "2 \"POST /api/games/123456/claims\" 201"), std::string::npos) << text;
        EXPECT_EQ(text.find("::1 \"POST /api/games"), std::string::npos) << text;
        EXPECT_EQ(text.find("127.0.0.1 \"POST /api/games"), std::string::npos) << text;
    }
}

// The big screen's QR code holds the players' address for the game: the Host the screen used,
// when it is a plain host and port, or the hall's configured address. Nothing else a client
// sends can get into it.
TEST_P(PlayersApi, TheQrCodeHoldsThePlayersAddress) {
    if (repeatsAStoreIndependentTest()) GTEST_SKIP() << "the store takes no part: runs on SQLite";
    auto qrFor = [&](const std::string& host) {
        return client->request("GET", "/api/games/123456/qr.svg", "", {{"Host", host}});
    };
    auto shown = qrFor("192.168.1.20:8080");
    EXPECT_EQ(shown.status, 200);
    EXPECT_EQ(shown.headers["content-type"], "image/svg+xml");
    EXPECT_EQ(shown.body, qrCodeSvg("http://192.168.1.20:8080/?game=123456").svg);
    EXPECT_EQ(qrFor("banko.hall.example").body, qrCodeSvg("http://banko.hall.example/?game=123456").svg);
    EXPECT_EQ(qrFor("[fd00::5]:8080").body, qrCodeSvg("http://[fd00::5]:8080/?game=123456").svg);
    for (std::string host : {"", "evil.example/phish?", "a b", "x\"><script>", "[fd00::5", "[fd00::5]x", "host:",
                             "host:123456", ":8080", "-host", "host:80:81", "h\xC3\xB8st"})
        EXPECT_EQ(qrFor(host).status, 400) << host;
    EXPECT_EQ(client->get("/api/games/12345/qr.svg").status, 400);

    startServer({"--public-url", "https://banko.hall.example/"}, withHallSecret());
    EXPECT_EQ(qrFor("127.0.0.1:8080").body, qrCodeSvg("https://banko.hall.example/?game=123456").svg);
    EXPECT_EQ(qrFor("a b").status, 200) << "the configured address does not depend on the Host";
}

INSTANTIATE_TEST_SUITE_P(Stores, PlayersApi, ::testing::ValuesIn(storesUnderTest()), storeName);

}  // namespace
}  // namespace banko::server::test
