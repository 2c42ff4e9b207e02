// The live event stream of a game against the running server: states, changes, reconnects, caps.
#include "server/EventStreamClient.h"
#include "server/ServerFixture.h"

#include <csignal>
#include <regex>
#include <sys/wait.h>
#include <thread>

namespace banko::server::test {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

// Each test runs once per store listed by storesUnderTest(). follow reads server->port() at each
// call, so streams opened after a startServer go to the new server.
class EventStream : public StoreServerFixture {
protected:
    // Each call opens its own connection and returns only after the reply's head has been read.
    // The client is destroyed, and its connection closed, when the returned pointer goes away.
    std::unique_ptr<EventStreamClient> follow(const std::string& gameNo, StreamOptions options = {}) {
        return std::make_unique<EventStreamClient>(server->port(), gameNo, options);
    }
    // The next event, which must be the game's state exactly as the players' API gives it now.
    StreamEvent expectState(EventStreamClient& stream, const std::string& gameNo) {
        auto event = stream.next();
        EXPECT_TRUE(event.has_value()) << "no event";
        // An empty StreamEvent lets the caller carry on after the failure has been recorded. Its
        // empty id gives -1 through idOf.
        if (!event) return {};
        EXPECT_EQ(event->name, "");
        // The players' API is read only after the event has arrived, so no write may happen in
        // between. The two bodies must match byte for byte, not merely as equal JSON.
        EXPECT_EQ(event->data, client->get("/api/games/" + gameNo).body);
        return *event;
    }
    // Searches the server's printed output for "up to N what": a line such as "up to 117 event
    // streams" with what = "event streams" returns 117. When nothing matches it returns 0, which
    // makes the callers' ASSERT_GT and ASSERT_LT fail.
    std::size_t announced(const std::string& what) {
        std::smatch m;
        std::string output = server->output();
        if (!std::regex_search(output, m, std::regex("up to (\\d+) " + what))) return 0;
        return std::stoul(m[1]);
    }
};

// An event without an id counts as -1, below any real id. An id that is not a number makes
// std::stol throw.
long idOf(const StreamEvent& event) { return event.id.empty() ? -1 : std::stol(event.id); }

// Options with one extra request header and everything else left at its default.
StreamOptions withHeader(const std::string& name, const std::string& value) {
    StreamOptions options;
    options.headers[name] = value;
    return options;
}
// Options that bind the stream's socket to one local address, such as another 127.0.0.x.
StreamOptions from(const std::string& address) {
    StreamOptions options;
    options.from = address;
    return options;
}

TEST_P(EventStream, TheFirstEventIsTheStateAndEveryChangeFollows) {
    ASSERT_EQ(write("Spil i gang", "17", "123456", "20:01:05", "Velkommen").body, "1");
    auto stream = follow("123456");
    EXPECT_EQ(stream->status(), 200);
    EXPECT_EQ(stream->headers().at("content-type"), "text/event-stream");
    EXPECT_EQ(stream->headers().at("cache-control"), "no-cache");
    std::vector<long> ids{idOf(expectState(*stream, "123456"))};
    // The retry hint is checked after the first event because the client records it while reading
    // events.
    EXPECT_EQ(stream->retry(), 3000) << "a retry hint comes first";

    write("Spil i gang", "42", "123456", "20:01:21", "Velkommen");
    auto drawn = expectState(*stream, "123456");
    EXPECT_EQ(json::parse(drawn.data)["called"], json::parse("[17,42]"));
    ids.push_back(idOf(drawn));

    // The caller's update every second changes nothing and sends nothing; a message does.
    update("Spil i gang", "42", "123456", "Velkommen");
    // The update before this one repeats the last write's state and should send nothing; this one
    // changes only the message. So if the server sends an event only on a real change, the two ids
    // are consecutive.
    update("Spil i gang", "42", "123456", "Kaffe i pausen");
    auto message = expectState(*stream, "123456");
    EXPECT_EQ(json::parse(message.data)["message"], "Kaffe i pausen");
    ids.push_back(idOf(message));
    EXPECT_EQ(ids[2], ids[1] + 1) << "the update that changed nothing made no event";

    // "00" with "Nyt spil" starts a new game with an empty list of called numbers.
    write("Nyt spil", "00", "123456", "Nyt spil", "");
    auto fresh = expectState(*stream, "123456");
    EXPECT_EQ(json::parse(fresh.data)["called"], json::array());
    ids.push_back(idOf(fresh));

    // Deleting the game sends a named "gone" event carrying only the game number, not a state.
    ASSERT_EQ(post("BankoDelete.php", deleteBody("123456")).body, "1");
    auto gone = stream->next();
    ASSERT_TRUE(gone.has_value());
    EXPECT_EQ(gone->name, "gone");
    EXPECT_EQ(json::parse(gone->data), json::parse(R"({"gameNo":"123456"})"));
    ids.push_back(idOf(*gone));

    // The same open stream goes on after "gone": a later update of that number brings a state
    // event again.
    update("Klar", "", "123456", "");
    ids.push_back(idOf(expectState(*stream, "123456")));
    // Sorted with no two equal neighbours means strictly rising, e.g. 4,5,6 passes and 4,5,5
    // fails.
    EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()) && std::adjacent_find(ids.begin(), ids.end()) == ids.end())
        << "ids rise with every event";
    // A short wait keeps the test fast; any extra event arriving later than this goes unseen.
    EXPECT_FALSE(stream->next(300ms).has_value()) << "nothing else was sent";
}

// Players may open the page before the caller starts: the stream stays open and the game comes.
TEST_P(EventStream, AStreamForAGameNotStartedYetWaitsForIt) {
    // Nothing has been written for this number, so the server answers with a "waiting" event
    // instead of a state.
    auto stream = follow("654321");
    EXPECT_EQ(stream->status(), 200);
    auto waiting = stream->next();
    ASSERT_TRUE(waiting.has_value());
    EXPECT_EQ(waiting->name, "waiting");
    EXPECT_EQ(json::parse(waiting->data), json::parse(R"({"gameNo":"654321"})"));
    update("Klar", "", "654321", "");
    auto state = expectState(*stream, "654321");
    EXPECT_GT(idOf(state), idOf(*waiting));
}

// A reconnect names the last id it saw; it gets the current state at once, with a later id,
// even when the server was restarted in between.
TEST_P(EventStream, AReconnectWithLastEventIdGetsTheCurrentStateAtOnce) {
    write("Spil i gang", "5", "123456", "20:00:00", "");
    std::string lastSeen;
    {
        auto stream = follow("123456");
        lastSeen = expectState(*stream, "123456").id;
    }
    write("Spil i gang", "6", "123456", "20:00:05", "");
    // Draw 6 was written before the restart and draw 7 after it, so the state must show all three
    // draws from the store.
    startServer();
    write("Spil i gang", "7", "123456", "20:00:10", "");
    auto again = follow("123456", withHeader("Last-Event-ID", lastSeen));
    // A shorter wait than the default, because the state should come at once rather than on the
    // next change.
    auto state = again->next(2s);
    ASSERT_TRUE(state.has_value());
    EXPECT_EQ(json::parse(state->data)["called"], json::parse("[5,6,7]"));
    EXPECT_GT(idOf(*state), std::stol(lastSeen));
}

TEST_P(EventStream, StreamsOverThePerAddressCapAre429AndOtherClientsStillGetIn) {
    // The cap is 16 per address, and all these streams come from 127.0.0.1.
    startServer({"--max-streams-per-address", "16"});
    std::vector<std::unique_ptr<EventStreamClient>> open;
    for (int i = 0; i < 16; ++i) {
        open.push_back(follow("123456"));
        ASSERT_EQ(open.back()->status(), 200) << i;
    }
    auto refused = follow("123456");
    EXPECT_EQ(refused->status(), 429);
    EXPECT_EQ(refused->headers().count("retry-after"), 1u);
    EXPECT_EQ(follow("123456", from("127.0.0.2"))->status(), 200) << "another address is not held back";
    EXPECT_EQ(write("Spil i gang", "3", "123456", "20:00:00", "").body, "1") << "the caller's posts still get through";
    // The game was first written after all 16 streams had opened, so each stream's first event is
    // "waiting", whose data has no lastNumber.
    for (auto& stream : open) EXPECT_EQ(json::parse(stream->next()->data).value("lastNumber", ""), "") << "waiting first";
    // Destroying the last client closes its connection. The server may notice only later, so the
    // retries give it up to 100 tries 20 ms apart.
    open.pop_back();
    int status = 0;
    for (int attempt = 0; attempt < 100 && status != 200; ++attempt) {
        status = follow("123456")->status();
        if (status != 200) std::this_thread::sleep_for(20ms);
    }
    EXPECT_EQ(status, 200) << "a stream that ends frees its place";
}

// Behind a trusted proxy the cap counts the players' addresses, not the proxy's.
TEST_P(EventStream, BehindATrustedProxyTheCapIsPerPlayerAddress) {
    // With --trust-proxy the server counts the address in X-Real-IP, even though every connection
    // here comes from 127.0.0.1.
    startServer({"--trust-proxy", "--max-streams-per-address", "2"}, withHallSecret());
    auto player = [&](const std::string& address) { return follow("123456", withHeader("X-Real-IP", address)); };
    auto a1 = player("10.0.0.1"), a2 = player("10.0.0.1");
    EXPECT_EQ(a1->status(), 200);
    EXPECT_EQ(a2->status(), 200);
    EXPECT_EQ(player("10.0.0.1")->status(), 429);
    EXPECT_EQ(player("10.0.0.2")->status(), 200);
}

// The total cap sits below the open-file limit, leaving connections for the callers' posts.
TEST_P(EventStream, TheTotalStreamCapLeavesRoomForRequests) {
    ProcessLimits limits;
    // A soft and hard open-file limit of 128. The server prints the caps it derives from it, which
    // announced reads back.
    limits.openFiles = {{128, 128}};
    startServer({}, {}, limits);
    std::size_t cap = announced("event streams");
    ASSERT_GT(cap, 10u);
    ASSERT_LT(cap, announced("connections"));
    std::vector<std::unique_ptr<EventStreamClient>> open;
    for (std::size_t i = 0; i < cap; ++i) {
        open.push_back(follow("123456"));
        ASSERT_EQ(open.back()->status(), 200) << i;
    }
    // Past the total cap the reply is 503, unlike the per-address 429.
    EXPECT_EQ(follow("123456")->status(), 503);
    EXPECT_EQ(write("Spil i gang", "4", "123456", "20:00:00", "").body, "1");
    // Plain requests are still served while every stream place is taken.
    EXPECT_EQ(client->get("/healthz").body, "ok");
}

TEST_P(EventStream, SigtermEndsTheStreamsAndStopsCleanly) {
    auto one = follow("123456"), two = follow("654321");
    // Waiting for each stream's first event makes sure both are being served before the signal.
    ASSERT_TRUE(one->next().has_value());
    ASSERT_TRUE(two->next().has_value());
    // stop returns a waitpid status: a normal exit with code 0 is required, not death by the
    // signal.
    int status = server->stop(SIGTERM);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_NE(server->output().find("banko-server stopped"), std::string::npos) << server->output();
    // endsWithin drains and waits for the close; the process has already exited by now.
    EXPECT_TRUE(one->endsWithin(1s));
    EXPECT_TRUE(two->endsWithin(1s));
}

// Over TLS the stream reads (to see the client leave) while it writes; both go on one connection.
TEST_P(EventStream, AStreamServedOverTlsCarriesTheChanges) {
    auto [cert, key] = makeCertificate();
    // makeCertificate reports its own failures through gtest, so the test stops here instead of
    // starting TLS without files.
    ASSERT_FALSE(HasFailure());
    startServer({"--tls-cert", cert, "--tls-key", key}, withHallSecret());
    // printf sends the request and sleep 3 keeps s_client's input open, so it does not quit early.
    // timeout 4 then kills it, which ends the pipe; its error output is thrown away.
    std::string command = "(printf 'GET /api/games/123456/events HTTP/1.1\\r\\nHost: x\\r\\n\\r\\n'; sleep 3) | timeout 4 "
                          "openssl s_client -quiet -connect 127.0.0.1:" + std::to_string(server->port()) + " 2>/dev/null";
    std::string received;
    // The thread collects everything s_client prints until the pipe closes, about four seconds.
    std::thread follower([&] {
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) return;
        char chunk[4096];
        while (std::size_t n = fread(chunk, 1, sizeof chunk, pipe)) received.append(chunk, n);
        pclose(pipe);
    });
    // Gives the follower time to connect and get the "waiting" event before the write.
    std::this_thread::sleep_for(1500ms);
    HttpClient tls(server->port(), cert);
    EXPECT_EQ(tls.post(kSpille + "BankoWrite.php", writeBody("Spil i gang", "33", "123456", "20:00:00", "tls", callerSecret)).body, "1");
    follower.join();
    EXPECT_NE(received.find("event: waiting"), std::string::npos) << received;
    // The raw text is searched as it came, without parsing any event.
    EXPECT_NE(received.find("\"lastNumber\":\"33\""), std::string::npos) << received;
}

TEST_P(EventStream, AStreamAsksForAGameNumberAndAGet) {
    // A five-digit number is refused with 400, and POST on the stream's address with 405.
    EXPECT_EQ(follow("12345")->status(), 400);
    EXPECT_EQ(client->post("/api/games/123456/events", "").status, 405);
}

// storeName names each instance after the store it runs on.
INSTANTIATE_TEST_SUITE_P(Stores, EventStream, ::testing::ValuesIn(storesUnderTest()), storeName);

}  // namespace
}  // namespace banko::server::test
