// The rules that frame requests on a connection, from tables.
#include "server/http/RequestFraming.h"

#include <gtest/gtest.h>

#include <vector>

namespace banko::server::framing {
namespace {

// One table row: the HTTP version as a number (11 for HTTP/1.1, 10 for HTTP/1.0), the
// Transfer-Encoding field values as received, and the status expected back, where 0 means the body
// is framed with no refusal.
struct Coding {
    unsigned version;
    std::vector<std::string_view> fields;  // the Transfer-Encoding fields' values, in order
    int refusal;
};

class TransferEncoding : public ::testing::TestWithParam<Coding> {};

TEST_P(TransferEncoding, OnlyAPlainChunkedBodyOfHttp11IsFramed) {
    EXPECT_EQ(transferEncodingRefusal(GetParam().version, GetParam().fields), GetParam().refusal);
}

// Each Values entry is one run of the test above. Casing, spaces, parameters and a trailing empty
// list element are all accepted ("Chunked", " chunked ; ext=1 ", "chunked,"), but a field with no
// coding in it ("", " , ") is refused. Several fields read as one list, so {"gzip", "chunked"}
// gets the same 501 as "gzip, chunked".
INSTANTIATE_TEST_SUITE_P(
    Table, TransferEncoding,
    ::testing::Values(Coding{11, {}, 0}, Coding{10, {}, 0}, Coding{11, {"chunked"}, 0}, Coding{11, {"Chunked"}, 0},
                      Coding{11, {" chunked ; ext=1 "}, 0}, Coding{11, {"chunked,"}, 0},
                      // HTTP/1.0 has no chunked coding: where such a body ends is anyone's guess.
                      Coding{10, {"chunked"}, 400},
                      // chunked must come last, and once.
                      Coding{11, {"chunked, gzip"}, 400}, Coding{11, {"chunked", "chunked"}, 400},
                      Coding{11, {"chunked, Chunked"}, 400}, Coding{11, {"identity"}, 400}, Coding{11, {""}, 400},
                      Coding{11, {" , "}, 400}, Coding{11, {"xchunked"}, 400},
                      // A coding under chunked that this server cannot undo.
                      Coding{11, {"gzip, chunked"}, 501}, Coding{11, {"gzip", "chunked"}, 501}));

// served is the count of requests already answered. The connection stays open only while the
// client asks, served is below maxRequestsPerConnection, and no shutdown is under way. At the cap
// minus one it still keeps; at the cap it closes.
TEST(RequestFraming, KeepAliveEndsAtTheRequestCapTheClientsWishOrAShutdown) {
    struct Case {
        bool clientAsks;
        unsigned served;
        bool stopping;
        bool keeps;
    };
    for (const Case& c : std::vector<Case>{{true, 1, false, true},
                                           {true, maxRequestsPerConnection - 1, false, true},
                                           {true, maxRequestsPerConnection, false, false},
                                           {false, 1, false, false},
                                           {true, 1, true, false}})
        EXPECT_EQ(keepsAlive(c.clientAsks, c.served, c.stopping), c.keeps)
            << c.clientAsks << " " << c.served << " " << c.stopping;
    // The read deadline depends only on how many requests were served: 0 gets ioTimeout, and any
    // count from 1 up gets keepAliveIdle.
    EXPECT_EQ(readTimeout(0), ioTimeout) << "the whole first request";
    EXPECT_EQ(readTimeout(1), keepAliveIdle) << "a kept-alive connection's next one";
    EXPECT_EQ(readTimeout(999), keepAliveIdle);
}

TEST(RequestFraming, EachReadFailureHasItsOwnRefusal) {
    EXPECT_EQ(readFailureReply(ReadFailure::bodyTooLarge).status, 413);
    EXPECT_EQ(readFailureReply(ReadFailure::headerTooLarge).status, 431);
    EXPECT_EQ(readFailureReply(ReadFailure::lineTooLong).status, 400);
    EXPECT_EQ(readFailureReply(ReadFailure::malformed).status, 400);
    // Both failures give 400, yet each has its own body text, so a client can tell them apart.
    EXPECT_NE(readFailureReply(ReadFailure::lineTooLong).body, readFailureReply(ReadFailure::malformed).body);
    EXPECT_EQ(transferEncodingReply(501).body, "transfer coding not supported\n");
    EXPECT_EQ(transferEncodingReply(400).body, "bad Transfer-Encoding\n");
}

// Only the first '?' splits, so "/a?x=1?y=2" gives path "/a" and query "x=1?y=2". An empty path,
// as in "?q", is returned as is.
TEST(RequestFraming, TheTargetPartsAtItsFirstQuestionMark) {
    struct Case {
        std::string_view target, path, query;
    };
    for (const Case& c : std::vector<Case>{{"/a/b", "/a/b", ""},
                                           {"/a?x=1", "/a", "x=1"},
                                           {"/a?x=1?y=2", "/a", "x=1?y=2"},
                                           {"/a?", "/a", ""},
                                           {"?q", "", "q"}}) {
        const Target split = splitTarget(c.target);
        EXPECT_EQ(split.path, c.path) << c.target;
        EXPECT_EQ(split.query, c.query) << c.target;
    }
}

// Only a trusted proxy names the client, and only with an IP literal: any other text would give
// a client a fresh key for the limits at will.
TEST(RequestFraming, TheClientIsThePeerUnlessATrustedProxyNamesAnAddress) {
    struct Case {
        bool trusted;
        std::optional<std::string_view> realIp;
        std::string client;
    };
    for (const Case& c : std::vector<Case>{{true, "10.0.0.7", "10.0.0.7"},
                                           {true, "::FFFF:10.0.0.7", "10.0.0.7"},
                                           {true, "2001:DB8::1", "2001:db8::1"},
                                           {true, "player-7", "127.0.0.1"},
                                           {true, "10.0.0.7, 10.0.0.8", "127.0.0.1"},
                                           {true, std::nullopt, "127.0.0.1"},
                                           {false, "10.0.0.7", "127.0.0.1"}})
        EXPECT_EQ(requestClient("127.0.0.1", c.trusted, c.realIp), c.client) << c.realIp.value_or("(none)");
}

}  // namespace
}  // namespace banko::server::framing
