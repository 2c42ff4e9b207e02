// The caller's protocol against the running server: replies, stored state, refusals.
#include "server/ServerFixture.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <atomic>
#include <thread>

namespace banko::server::test {
namespace {

using nlohmann::json;

// Reuses StoreServerFixture as it is; the instantiation at the end runs every test once for each
// store from storesUnderTest(), and tests where the store plays no part skip their repeats through
// repeatsAStoreIndependentTest().
class Protocol : public StoreServerFixture {};

// Each write replaces the record's status, last number, time and message with its own, while the
// called list grows. After these two writes the record shows only the second write's texts, and
// called is [17,42].
TEST_P(Protocol, WritesKeepTheRecordAndAppendTheCalledNumbers) {
    EXPECT_EQ(write("Spil i gang", "17", "123456", "20:01:05", "Velkommen").body, "1");
    auto second = write("Spil i gang", "42", "123456", "20:01:21", "Held og lykke");
    EXPECT_EQ(second.status, 200);
    EXPECT_EQ(second.body, "1");
    EXPECT_EQ(*game("123456"), json::parse(R"({"gameNo":"123456","status":"Spil i gang","lastNumber":"42",
        "time":"20:01:21","message":"Held og lykke","called":[17,42]})"));
}

// The stored time stays "20:01:05" from the earlier write, because updateBody takes no time. Both
// identical updates leave called at [17].
TEST_P(Protocol, UpdateChangesTheRecordButNotTheTimeOrTheCalledList) {
    write("Spil i gang", "17", "123456", "20:01:05", "");
    EXPECT_EQ(update("Pause", "17", "123456", "Kaffe nu").body, "1");
    // An update repeats the last number every second; it never counts as a new call.
    EXPECT_EQ(update("Pause", "17", "123456", "Kaffe nu").body, "1");
    EXPECT_EQ(*game("123456"), json::parse(R"({"gameNo":"123456","status":"Pause","lastNumber":"17",
        "time":"20:01:05","message":"Kaffe nu","called":[17]})"));
}

// A record made by an update starts with an empty time and an empty called list. Here the last
// number is "" too, which the number check accepts.
TEST_P(Protocol, UpdateForAGameWithoutRecordCreatesIt) {
    // The caller sends "" as the last number after launch, before its first draw.
    EXPECT_EQ(update("Klar", "", "654321", "").body, "1");
    EXPECT_EQ(*game("654321"), json::parse(R"({"gameNo":"654321","status":"Klar","lastNumber":"",
        "time":"","message":"","called":[]})"));
}

// "00" empties the called list and is kept as lastNumber. The time field carries the text "Nyt
// spil". The next write of 88 gives [88], not [5,6,7,88].
TEST_P(Protocol, WriteOfDoubleZeroStartsTheCalledListAfresh) {
    for (const char* n : {"5", "6", "7"}) write("Spil i gang", n, "123456", "20:00:00", "");
    EXPECT_EQ(write("Nyt spil", "00", "123456", "Nyt spil", "").body, "1");
    auto g = *game("123456");
    EXPECT_EQ(g["called"], json::array());
    EXPECT_EQ(g["lastNumber"], "00");
    EXPECT_EQ(g["time"], "Nyt spil");
    write("Spil i gang", "88", "123456", "20:05:00", "");
    EXPECT_EQ(game("123456")->at("called"), json::parse("[88]"));
}

// An empty last number overwrites lastNumber with "" but appends nothing, so called keeps the
// earlier [3].
TEST_P(Protocol, WriteWithEmptyLastNumberIsStoredWithoutACall) {
    write("Spil i gang", "3", "123456", "20:00:00", "");
    EXPECT_EQ(write("Klar", "", "123456", "20:00:09", "").body, "1");
    auto g = *game("123456");
    EXPECT_EQ(g["lastNumber"], "");
    EXPECT_EQ(g["called"], json::parse("[3]"));
}

// Delete answers "1" whether or not a record exists: once for the second time on 123456, and once
// for 999999, which was never written. Game 222222 is not touched.
TEST_P(Protocol, DeleteRemovesRecordAndListAndAnswersOneEvenWhenNothingIsThere) {
    write("Spil i gang", "9", "123456", "20:00:00", "");
    write("Spil i gang", "9", "222222", "20:00:00", "");
    EXPECT_EQ(post("BankoDelete.php", deleteBody("123456")).body, "1");
    EXPECT_FALSE(game("123456").has_value());
    EXPECT_TRUE(game("222222").has_value()) << "another game is untouched";
    EXPECT_EQ(post("BankoDelete.php", deleteBody("123456")).body, "1");
    EXPECT_EQ(post("BankoDelete.php", deleteBody("999999")).body, "1");
    // A fresh record after a deletion starts with an empty list.
    write("Nyt spil", "00", "123456", "Nyt spil", "");
    write("Spil i gang", "1", "123456", "20:10:00", "");
    EXPECT_EQ(game("123456")->at("called"), json::parse("[1]"));
}

// The update recreates the record, but called is [] rather than [9]. The old list is gone, and the
// update's own "9" is not counted as a call.
TEST_P(Protocol, AGameRecreatedByAnUpdateAfterDeletionHasNoCalledNumbers) {
    write("Spil i gang", "9", "123456", "20:00:00", "");
    ASSERT_EQ(post("BankoDelete.php", deleteBody("123456")).body, "1");
    ASSERT_EQ(update("Klar", "9", "123456", "").body, "1");
    EXPECT_EQ(game("123456")->at("called"), json::array());
}

// Claims show up in the caller's BankoGet list for their own game only. Each record holds exactly
// the four string fields ID, GameNO, Info1 and Info2.
TEST_P(Protocol, BankoGetListsOnlyThatGamesPlayerRecords) {
    write("Spil i gang", "1", "123456", "20:00:00", "");
    write("Spil i gang", "1", "222222", "20:00:00", "");
    EXPECT_EQ(players("123456"), "[]");

    ASSERT_EQ(claim("123456", R"({"name":"Anna"})").status, 201);
    auto one = json::parse(players("123456"));
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0]["GameNO"], "123456");
    EXPECT_EQ(one[0]["Info1"], "!!BANKO!!");
    EXPECT_EQ(one[0]["Info2"], "Anna · uden plade");
    ASSERT_TRUE(one[0]["ID"].is_string());

    ASSERT_EQ(claim("222222", R"({"name":"Other hall"})").status, 201);
    ASSERT_EQ(claim("123456", R"({"name":"Bo"})").status, 201);
    ASSERT_EQ(claim("123456", R"({"name":"S\u00f8ren"})").status, 201);
    // A direct BankoGet post with item1 gets the same list that players() returns, and it comes
    // back as JSON.
    auto reply = post("BankoGet.php", "item1=123456");
    EXPECT_EQ(reply.headers["content-type"].rfind("application/json", 0), 0u);
    auto several = json::parse(reply.body);
    ASSERT_EQ(several.size(), 3u);
    std::vector<std::string> names;
    for (auto& record : several) {
        ASSERT_EQ(record.size(), 4u) << record;
        for (const char* key : {"ID", "GameNO", "Info1", "Info2"}) ASSERT_TRUE(record[key].is_string()) << record;
        EXPECT_EQ(record["GameNO"], "123456");
        names.push_back(record["Info2"]);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Anna · uden plade", "Bo · uden plade", "S\xC3\xB8ren · uden plade"}));
    EXPECT_NE(several[0]["ID"], several[1]["ID"]);

    // BankoDeleteInfo clears this game's records only.
    EXPECT_EQ(post("BankoDeleteInfo.php", deleteBody("123456")).body, "1");
    EXPECT_EQ(players("123456"), "[]");
    EXPECT_EQ(json::parse(players("222222")).size(), 1u);
    // Clearing an already empty player list still answers "1".
    EXPECT_EQ(post("BankoDeleteInfo.php", deleteBody("123456")).body, "1");
}

// Status and message are stored and returned byte for byte, whether the caller sends raw UTF-8 or
// percent-escapes it.
TEST_P(Protocol, TextsAreKeptAsTheUtf8TheyArriveIn) {
    // Unescaped, as the caller sends them: blanks, Danish letters, punctuation.
    const std::string status = "Spil i gang \xE2\x80\x93 r\xC3\xA6kke 1";
    // The literal is split after \xB8 because 'd' is a hex digit. Without the split, "\xB8d" would
    // be read as one hex escape.
    const std::string message = "K\xC3\xA6re g\xC3\xA6ster: s\xC3\xB8""d kaffe i pausen! (\xF0\x9F\x8E\xB1) \"ok\"";
    EXPECT_EQ(write(status, "90", "123456", "21:59:59", message).body, "1");
    auto g = *game("123456");
    EXPECT_EQ(g["status"], status);
    EXPECT_EQ(g["message"], message);
    // An escaping client gets the same result, and may carry & = % + too.
    EXPECT_EQ(post("BankoUpdate.php", "secretWord=" + kSecret + "&item1=A+%26+B&item2=90&item3=123456&item4=100%25+%3D+%2B").body,
              "1");
    // After form decoding, %26 is '&', '+' is a space, %25 is '%', %3D is '=' and %2B is '+'. So
    // item1 "A+%26+B" becomes "A & B", and item4, the message in an update, becomes "100% = +".
    g = *game("123456");
    EXPECT_EQ(g["status"], "A & B");
    EXPECT_EQ(g["message"], "100% = +");
    // A long text is fine within the body limit.
    std::string longMessage(15000, 'x');
    // A 15000-byte message is accepted. A 16 KiB message in BadRequestsGetAClearClientError gets
    // 413, so the body limit lies between the two.
    EXPECT_EQ(update("Spil", "90", "123456", longMessage).body, "1");
    EXPECT_EQ(game("123456")->at("message"), longMessage);
}

// Near-miss secrets are all refused with 403: one wrong character, upper case, a trailing space, a
// character short, empty, missing, or sent under the lower-case field name "secretword".
TEST_P(Protocol, AWrongOrMissingSecretIsRefusedAndNothingIsStored) {
    write("Start", "5", "123456", "20:00:00", "kept");
    claim("123456", R"({"name":"Anna"})");
    const json before = *game("123456");
    const std::string playersBefore = players("123456");
    // Pairs an endpoint under kSpille with the raw form body to post to it.
    struct Case {
        const char* endpoint;
        std::string body;
    };
    const std::vector<Case> cases{
        {"BankoWrite.php", writeBody("X", "6", "123456", "20:00:01", "y", "83kwzt5hn7")},
        {"BankoWrite.php", writeBody("X", "6", "123456", "20:00:01", "y", "")},
        {"BankoWrite.php", "item1=X&item2=6&item3=123456&item4=20:00:01&item5=y"},
        {"BankoUpdate.php", updateBody("X", "6", "123456", "y", "83KWZT5HN6")},
        {"BankoUpdate.php", updateBody("X", "6", "123456", "y", kSecret + " ")},
        {"BankoDelete.php", deleteBody("123456", "wrong")},
        {"BankoDelete.php", "item3=123456"},
        {"BankoDeleteInfo.php", deleteBody("123456", "83kwzt5hn")},
        {"BankoDeleteInfo.php", "secretword=" + kSecret + "&item3=123456"},
    };
    // Each from an address of its own, so that no case meets the penalty for repeated ones.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        HttpClient own(server->port(), {}, Route{"127.0.0.1", "127.0.0." + std::to_string(10 + i)});
        auto r = own.post(kSpille + cases[i].endpoint, cases[i].body);
        // Besides the 403, the body must not be "1", the caller's success reply.
        EXPECT_EQ(r.status, 403) << cases[i].endpoint << " " << cases[i].body;
        EXPECT_NE(r.body, "1");
    }
    // The record and the player list are compared with snapshots taken before the cases ran, so a
    // refused request must not have stored any part of itself.
    EXPECT_EQ(*game("123456"), before);
    EXPECT_EQ(players("123456"), playersBefore);
}

// Every case gets 400 and changes nothing: a game number that is not six digits, a last number
// outside "", "00" and 1-90, a missing field, a duplicated field, or a non-UTF-8 text.
TEST_P(Protocol, BadFieldsAreRefusedAndNothingIsStored) {
    write("Start", "5", "123456", "20:00:00", "kept");
    const json before = *game("123456");
    const std::vector<std::pair<const char*, std::string>> cases{
        // Game numbers that are not exactly six digits.
        {"BankoWrite.php", writeBody("X", "6", "12345", "t", "m")},
        {"BankoWrite.php", writeBody("X", "6", "1234567", "t", "m")},
        {"BankoUpdate.php", updateBody("X", "6", "12345a", "m")},
        {"BankoUpdate.php", updateBody("X", "6", "", "m")},
        {"BankoDelete.php", deleteBody("../123")},
        {"BankoDeleteInfo.php", deleteBody("123456' OR '1'='1")},
        // Last numbers outside "", "00" and 1-90.
        {"BankoWrite.php", writeBody("X", "91", "123456", "t", "m")},
        {"BankoWrite.php", writeBody("X", "0", "123456", "t", "m")},
        {"BankoWrite.php", writeBody("X", "05", "123456", "t", "m")},
        {"BankoUpdate.php", updateBody("X", "abc", "123456", "m")},
        {"BankoUpdate.php", updateBody("X", "-1", "123456", "m")},
        // Missing fields.
        {"BankoWrite.php", "secretWord=" + kSecret + "&item1=X&item2=6&item3=123456&item4=t"},
        {"BankoUpdate.php", "secretWord=" + kSecret + "&item1=X&item3=123456&item4=m"},
        {"BankoDelete.php", "secretWord=" + kSecret},
        // A field given twice (a text with "&item3=" in it) is ambiguous.
        {"BankoWrite.php", writeBody("X", "6", "123456", "t", "m&item3=222222")},
        {"BankoUpdate.php", updateBody("X&item3=222222", "6", "123456", "m")},
        // Bytes that are not UTF-8.
        {"BankoWrite.php", writeBody("X", "6", "123456", "t", "bad %FF byte")},
        {"BankoUpdate.php", updateBody("\xC3", "6", "123456", "m")},
    };
    // Each case is posted from the fixture's own client, so these refusals come from one address.
    // The wrong-secret test spreads its cases over several addresses; these are not spread.
    for (const auto& [endpoint, body] : cases) {
        auto r = post(endpoint, body);
        EXPECT_EQ(r.status, 400) << endpoint << " " << body << " -> " << r.body;
        EXPECT_NE(r.body, "1");
    }
    EXPECT_EQ(*game("123456"), before);
    // Game 222222 would exist if the smuggled "&item3=222222" had been taken as the game number.
    EXPECT_FALSE(game("222222").has_value());
    EXPECT_FALSE(game("123450").has_value());
    // BankoGet wants a game number too.
    for (std::string body : {"", "item1=12345", "item1=abcdef", "item2=123456", "item1=123456&item1=123456"}) {
        // BankoGet needs exactly one six-digit item1. The last body, which gives it twice, is
        // refused like a missing one.
        auto r = post("BankoGet.php", body);
        EXPECT_EQ(r.status, 400) << body;
    }
}

// Each bad case must get its 4xx status and never "1". Afterwards the server must still answer
// /healthz with "ok".
TEST_P(Protocol, BadRequestsGetAClearClientErrorAndTheServerCarriesOn) {
    if (repeatsAStoreIndependentTest()) GTEST_SKIP() << "the store takes no part: runs on SQLite";
    struct Case {
        const char* method;
        std::string target;
        std::string body;
        int status;
    };
    // The PUT to BankoUpdate and the POST to an unknown .php file carry valid bodies, so their 405
    // and 404 come from the method and the path alone.
    const std::vector<Case> cases{
        {"GET", kSpille + "BankoWrite.php", "", 405},
        {"PUT", kSpille + "BankoUpdate.php", updateBody("a", "1", "123456", ""), 405},
        {"GET", kSpille + "BankoGet.php", "", 405},
        {"POST", "/healthz", "", 405},
        {"DELETE", "/api/games/123456", "", 405},
        {"GET", "/api/games/123456/claims", "", 405},
        {"POST", "/Kuglesalen/Kuglesalen.html", "", 405},
        {"POST", kSpille + "BankoNope.php", deleteBody("123456"), 404},
        {"POST", "/Kuglesalen/Spille/", deleteBody("123456"), 404},
        {"GET", "/api/games/123456/other", "", 404},
        {"GET", "/nothing/here", "", 404},
        {"POST", kSpille + "BankoUpdate.php", updateBody("a", "1", "123456", std::string(16 * 1024, 'x')), 413},
    };
    for (const auto& c : cases) {
        auto r = client->request(c.method, c.target, c.body);
        EXPECT_EQ(r.status, c.status) << c.method << " " << c.target;
        EXPECT_NE(r.body, "1");
    }
    // A 405 names the method that is allowed. For BankoWrite that is POST alone.
    EXPECT_EQ(client->request("GET", kSpille + "BankoWrite.php").headers["allow"], "POST");

    // Bytes that are not HTTP at all, or lie about their length.
    for (std::string raw : {std::string("GARBAGE\r\n\r\n"), std::string("GET / HTTP/1.1\r\nHost x\r\n\r\n"),
                            std::string("POST /healthz HTTP/1.1\r\nContent-Length: abc\r\n\r\n"),
                            std::string("POST /healthz HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n"),
                            std::string("GET / HTTP/1.1\r\nX: ") + std::string(9000, 'a') + "\r\n\r\n"}) {
        // rawExchange sends the bytes as they are. The server must answer with a 4xx status line
        // and then close the connection itself.
        auto r = rawExchange(server->port(), raw);
        EXPECT_TRUE(r.closedByServer);
        EXPECT_TRUE(r.received.starts_with("HTTP/1.1 4")) << r.received;
    }
    // None of the malformed requests stored game 123456.
    EXPECT_FALSE(game("123456").has_value());
    EXPECT_EQ(client->get("/healthz").body, "ok");
}

// A chunked request whose trailer holds one field longer than 64 KiB, plain or over TLS,
// is refused; it must not take the server down.
TEST_P(Protocol, AnOversizedTrailerIs400AndTheServerAnswersTheNextRequest) {
    if (repeatsAStoreIndependentTest()) GTEST_SKIP() << "the store takes no part: runs on SQLite";
    // The zero-size chunk ends the body, then the trailer carries one 70000-byte field, above 64
    // KiB (65536 bytes).
    const std::string request = "POST /healthz HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n0\r\nX: " +
                                std::string(70000, 'a') + "\r\n\r\n";
    auto plain = rawExchange(server->port(), request);
    EXPECT_TRUE(plain.received.starts_with("HTTP/1.1 400")) << plain.received.substr(0, 100);
    EXPECT_TRUE(plain.closedByServer);
    EXPECT_EQ(client->get("/healthz").body, "ok");

    // ASSERT_FALSE(HasFailure()) stops the test if making the certificate already failed, before a
    // TLS server is started on missing files.
    auto [cert, key] = makeCertificate();
    ASSERT_FALSE(HasFailure());
    startServer({"--tls-cert", cert, "--tls-key", key}, withHallSecret());
    // The same bytes go through TLS, with rawExchange trusting the test certificate and waiting up
    // to 3 s.
    auto secure = rawExchange(server->port(), request, std::chrono::milliseconds(3000), cert);
    EXPECT_TRUE(secure.received.starts_with("HTTP/1.1 400")) << secure.received.substr(0, 100);
    // After the refused trailer, a fresh TLS client must still get "ok".
    EXPECT_EQ(HttpClient(server->port(), cert).get("/healthz").body, "ok");
}

// A chunk header is read whole before it is parsed, so one whose extension never ends
// would grow the read buffer without bound. 300 MB of it must leave the server's memory
// small and end in a 400.
TEST_P(Protocol, AnEndlessChunkExtensionIsRefusedWithoutFillingMemory) {
    if (repeatsAStoreIndependentTest()) GTEST_SKIP() << "the store takes no part: runs on SQLite";
    namespace net = boost::asio;
    net::io_context ioc;
    net::ip::tcp::socket socket(ioc);
    socket.connect({net::ip::make_address("127.0.0.1"), server->port()});
    // Read concurrently: the server answers long before the sender is done.
    std::string received;
    // Reads until read_some reports an error, such as end of stream once the server closes.
    // received is only looked at after join().
    std::thread reader([&] {
        char chunk[4096];
        boost::system::error_code ec;
        while (!ec) received.append(chunk, socket.read_some(net::buffer(chunk), ec));
    });
    const std::string piece(1024 * 1024, 'x');
    boost::system::error_code ec;
    // Chunk size "1" followed by ";e=" opens an extension. The 300 one-MiB pieces keep extending
    // it without ever sending the CRLF that would end it.
    net::write(socket, net::buffer(std::string("POST /healthz HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n1;e=")),
               ec);
    std::size_t sent = 0;
    // The loop stops at the first write error, which comes once the server has closed the
    // connection. sent records how much got through, for the failure message.
    for (int i = 0; i < 300 && !ec; ++i) sent += net::write(socket, net::buffer(piece), ec);
    // VmHWM is the peak resident set in KiB. The limit of 100 * 1024 KiB is 100 MiB, a third of
    // the 300 MiB offered.
    long peak = server->memoryKiB("VmHWM");
    // Closing the send side lets the reader's loop end once the server is done as well.
    socket.shutdown(net::socket_base::shutdown_send, ec);
    reader.join();
    EXPECT_TRUE(received.starts_with("HTTP/1.1 400")) << received.substr(0, 100);
    EXPECT_GT(peak, 0);
    EXPECT_LT(peak, 100 * 1024) << "peak RSS in KiB after " << sent << " bytes of extension";
    EXPECT_EQ(client->get("/healthz").body, "ok");
}

// A Transfer-Encoding other than a lone "chunked" cannot be framed safely: the request is
// refused and the connection closed, so the bytes after it never pass for a second request.
TEST_P(Protocol, TransferEncodingsOtherThanChunkedAreRefusedAndTheConnectionCloses) {
    // The same head plus a chunked body and a pipelined GET are sent with each Transfer-Encoding.
    // Codings where chunked is missing, repeated or not last expect 400; gzip followed by chunked
    // expects 501.
    if (repeatsAStoreIndependentTest()) GTEST_SKIP() << "the store takes no part: runs on SQLite";
    struct Case {
        const char* name;
        std::string headers;
        std::string status;
    };
    const std::vector<Case> cases{
        {"xchunked", "Transfer-Encoding: xchunked\r\n", "400"},
        {"gzip", "Transfer-Encoding: gzip\r\n", "400"},
        {"chunked then identity", "Transfer-Encoding: chunked, identity\r\n", "400"},
        {"chunked twice in one field", "Transfer-Encoding: chunked, chunked\r\n", "400"},
        {"identity over two fields", "Transfer-Encoding: chunked\r\nTransfer-Encoding: identity\r\n", "400"},
        {"xchunked with a length", "Transfer-Encoding: xchunked\r\nContent-Length: 5\r\n", "400"},
        {"a length with xchunked", "Content-Length: 5\r\nTransfer-Encoding: xchunked\r\n", "400"},
        {"gzip before chunked", "Transfer-Encoding: gzip, chunked\r\n", "501"},
        {"gzip over two fields", "Transfer-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n", "501"},
    };
    // After the head: a chunked body of "item1=123456", then a whole second request.
    const std::string rest = "c\r\nitem1=123456\r\n0\r\n\r\nGET /healthz HTTP/1.1\r\nHost: x\r\n\r\n";
    for (const auto& c : cases) {
        // The body is addressed to BankoGet, so if the framing were accepted, the trailing GET
        // /healthz would come back as a second reply.
        auto r = rawExchange(server->port(), "POST /Kuglesalen/Spille/BankoGet.php HTTP/1.1\r\nHost: x\r\n" + c.headers + "\r\n" + rest);
        EXPECT_TRUE(r.received.starts_with("HTTP/1.1 " + c.status)) << c.name << ": " << r.received;
        // The search starts at offset 1, so only a second status line after the first would be
        // found.
        EXPECT_EQ(r.received.find("HTTP/1.1", 1), std::string::npos) << c.name << ": one reply only: " << r.received;
        EXPECT_TRUE(r.closedByServer) << c.name;
    }
    // HTTP/1.0 has no chunked coding: a Transfer-Encoding there means broken framing.
    auto old = rawExchange(server->port(), "POST /Kuglesalen/Spille/BankoGet.php HTTP/1.0\r\nTransfer-Encoding: chunked\r\n\r\n" + rest);
    // An HTTP/1.0 request with Transfer-Encoding gets a single 400 reply. The pipelined GET after
    // it gets none.
    EXPECT_TRUE(old.received.starts_with("HTTP/1.1 400")) << old.received;
    EXPECT_EQ(old.received.find("HTTP/1.1", 1), std::string::npos) << old.received;

    // The plain chunked form is fine, and the connection carries on.
    auto good = rawExchange(server->port(), "POST /Kuglesalen/Spille/BankoGet.php HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: Chunked\r\n\r\n" + rest,
                            std::chrono::milliseconds(1000));
    // "Chunked" in mixed case is accepted. The 1000 ms wait leaves room for the pipelined /healthz
    // reply, whose "ok" body must follow.
    EXPECT_TRUE(good.received.starts_with("HTTP/1.1 200")) << good.received;
    EXPECT_NE(good.received.find("\r\n\r\nok"), std::string::npos) << "the second request is answered too: " << good.received;
}

// Each staller declares Content-Length 50 but sends only the 6 bytes "item1=", then waits up to 25
// s for a reply.
TEST_P(Protocol, AStalledClientIsDroppedWithoutHoldingUpOthers) {
    if (repeatsAStoreIndependentTest()) GTEST_SKIP() << "the store takes no part: runs on SQLite";
    std::vector<std::thread> stallers;
    std::vector<RawResult> results(3);
    for (int i = 0; i < 3; ++i) {
        stallers.emplace_back([&, i] {
            // Half a request, then silence.
            results[i] = rawExchange(server->port(), "POST /Kuglesalen/Spille/BankoGet.php HTTP/1.1\r\nContent-Length: 50\r\n\r\nitem1=",
                                     std::chrono::seconds(25));
        });
    }
    // The pause gives the stallers time to connect, so the 20 updates run while all three
    // connections are open.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    for (int i = 0; i < 20; ++i) {
        // Updates and player reads must keep answering at once while the stalled connections wait.
        EXPECT_EQ(update("Spil", std::to_string(i + 1), "123456", "").body, "1");
        EXPECT_EQ(players("123456"), "[]");
    }
    for (auto& t : stallers) t.join();
    for (auto& r : results) {
        EXPECT_TRUE(r.closedByServer) << "a stalled request must be dropped";
        // A dropped staller receives no bytes at all, not even an error status, before the server
        // closes.
        EXPECT_EQ(r.received, "");
    }
}

// 16 threads, each with its own client and game 300000+c, write the numbers 1 to 40. ones counts
// the "1" replies and must reach 16 * 40 = 640.
TEST_P(Protocol, ManyClientsAtOnceAreAllAnsweredAndStored) {
    constexpr int clients = 16, writes = 40;
    std::vector<std::thread> threads;
    std::atomic<int> ones{0};
    for (int c = 0; c < clients; ++c) {
        threads.emplace_back([&, c] {
            HttpClient own(server->port());
            std::string gameNo = std::to_string(300000 + c);
            for (int i = 1; i <= writes; ++i)
                if (own.post(kSpille + "BankoWrite.php", writeBody("S", std::to_string(i), gameNo, "20:00:00", "")).body == "1")
                    ++ones;
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(ones, clients * writes);
    json expected = json::array();
    for (int i = 1; i <= writes; ++i) expected.push_back(i);
    // Each game's called list must be exactly [1..40] in order. That shows no write was lost or
    // reordered within a game and none crossed into another thread's game.
    for (int c = 0; c < clients; ++c) EXPECT_EQ(game(std::to_string(300000 + c))->at("called"), expected);
}

// storeName gives each instantiation its store's name in the test names.
INSTANTIATE_TEST_SUITE_P(Stores, Protocol, ::testing::ValuesIn(storesUnderTest()), storeName);

}  // namespace
}  // namespace banko::server::test
