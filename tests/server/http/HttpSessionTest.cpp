// One connection's session over a stream in memory: keep-alive, the framing refusals, and a
// failure at each of its reads and writes in turn.
#include "server/http/ReplyBytes.h"
#include "server/http/SessionRig.h"

#include <gtest/gtest.h>

namespace banko::server::test {
namespace {

// Answers every request with a text naming its target, and keeps what it was asked.
class NamingHandler : public RequestHandler {
public:
    void handle(const Request& request, Respond respond) override {
        seen.push_back(request.method + " " + request.path + (request.body.empty() ? "" : " " + request.body));
        respond(textReply(200, "reply to " + request.path + "\n"));
    }
    std::vector<std::string> seen;
};

// The bytes of the handler's reply to path; keepAlive: the connection stays open after it.
std::string replyTo(const std::string& path, bool keepAlive) {
    return replyBytes(textReply(200, "reply to " + path + "\n"), keepAlive ? framing::keepAliveIdle.count() : 0, false,
                      11);
}

// Three requests sent at once, the last asking to close.
const std::string kPipelined =
    "GET /one HTTP/1.1\r\nHost: x\r\n\r\n"
    "POST /two HTTP/1.1\r\nHost: x\r\nContent-Length: 3\r\n\r\nx=1"
    "GET /three HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
const std::vector<std::string> kReplies{replyTo("/one", true), replyTo("/two", true), replyTo("/three", false)};

TEST(HttpSession, ServesPipelinedRequestsInOrderAndClosesWhenAsked) {
    NamingHandler handler;
    SessionRig rig(handler);
    MemoryStream client = rig.connect();
    client.send(kPipelined);
    rig.settle();
    EXPECT_EQ(client.received(), kReplies[0] + kReplies[1] + kReplies[2]);
    EXPECT_TRUE(client.peerClosed());
    EXPECT_EQ(handler.seen, (std::vector<std::string>{"GET /one", "POST /two x=1", "GET /three"}));
    EXPECT_EQ(rig.net->sessions(), 0u);
}

// A request whose framing cannot be trusted gets its refusal and the connection ends; the
// handler never sees it.
TEST(HttpSession, BrokenFramingIsRefusedAndEndsTheConnection) {
    struct Case {
        std::string request;
        std::string statusLine;
    };
    const std::vector<Case> cases{
        {"POST /a HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: gzip, chunked\r\n\r\n0\r\n\r\n", "HTTP/1.1 501 "},
        {"POST /a HTTP/1.0\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n", "HTTP/1.1 400 "},
        {"POST /a HTTP/1.1\r\nHost: x\r\nContent-Length: 20000\r\n\r\n", "HTTP/1.1 413 "},
        {"GET /a HTTP/1.1\r\nHost: x\r\nX-Big: " + std::string(9000, 'b') + "\r\n\r\n", "HTTP/1.1 431 "},
        {"GET /" + std::string(70000, 'a') + " HTTP/1.1\r\n\r\n", "HTTP/1.1 431 "},
        {"POST /a HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n1;" + std::string(70000, 'e') + "\r\n",
         "HTTP/1.1 400 "},
        {"NOT HTTP AT ALL\r\n\r\n", "HTTP/1.1 400 "},
    };
    for (const Case& c : cases) {
        NamingHandler handler;
        SessionRig rig(handler);
        MemoryStream client = rig.connect();
        client.send(c.request + "GET /after HTTP/1.1\r\nHost: x\r\n\r\n");
        rig.settle();
        const std::string received = client.received();
        EXPECT_TRUE(received.starts_with(c.statusLine)) << received.substr(0, 80);
        EXPECT_NE(received.find("Connection: close\r\n"), std::string::npos);
        EXPECT_EQ(received.find("HTTP/1.1", 1), std::string::npos) << "nothing after the refusal is served";
        EXPECT_TRUE(client.peerClosed());
        EXPECT_TRUE(handler.seen.empty());
    }
}

// A connection kept alive carries at most its cap of requests, then closes.
TEST(HttpSession, AKeptAliveConnectionClosesAfterItsLastRequest) {
    NamingHandler handler;
    SessionRig rig(handler);
    MemoryStream client = rig.connect();
    std::string requests;
    for (unsigned i = 0; i < framing::maxRequestsPerConnection + 1; ++i) requests += "GET /n HTTP/1.1\r\nHost: x\r\n\r\n";
    client.send(requests);
    rig.settle();
    EXPECT_EQ(handler.seen.size(), framing::maxRequestsPerConnection);
    EXPECT_TRUE(client.received().ends_with(replyTo("/n", false)));
    EXPECT_TRUE(client.peerClosed());
}

// The stream fails at its n-th operation, for n = 0, 1, 2, ... until the exchange goes through
// whole: whatever fails, the client gets whole replies of requests the handler saw, in order, and
// the connection ends, giving back its place under the caps.
TEST(HttpSession, AFailureAtEachReadOrWriteEndsTheConnectionCleanly) {
    std::size_t n = 0;
    for (;; ++n) {
        ASSERT_LT(n, 50u) << "the exchange never went through";
        NamingHandler handler;
        SessionRig rig(handler, {1, 1, 1, 1});
        FailPlan faults(n);
        MemoryStream client = rig.connect(&faults);
        client.send(kPipelined);
        rig.settle();

        const std::string received = client.received();
        std::string whole;
        std::size_t replies = 0;
        while (replies < kReplies.size() && received.size() > whole.size()) whole += kReplies[replies++];
        EXPECT_EQ(received, whole) << "n=" << n << ": only whole replies, in order";
        EXPECT_LE(replies, handler.seen.size()) << "n=" << n;
        EXPECT_TRUE(client.peerClosed()) << "n=" << n;
        EXPECT_EQ(rig.net->sessions(), 0u) << "n=" << n;
        EXPECT_TRUE(rig.connections.admit("10.0.0.2").slot.held()) << "n=" << n << ": the place was given back";
        if (!faults.failed()) {
            EXPECT_EQ(replies, kReplies.size());
            break;
        }
    }
    EXPECT_GE(n, 4u) << "reads and writes of three requests fail one by one";
}

}  // namespace
}  // namespace banko::server::test
