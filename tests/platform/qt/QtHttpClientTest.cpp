// Tests of the HTTP client against a stand-in server on 127.0.0.1.
#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTcpSocket>
#include <memory>
#include <thread>
#include <utility>

#include "QtTestSupport.h"
#include "platform/qt/QtHttpClient.h"

namespace banko {
namespace {

using test::onMainThread;
using test::spinUntil;

// What the stand-in does with each request it has read in full.
struct Answer {
    // Reply writes the status line, headers and body and then closes; Close aborts the connection
    // without writing anything; Stall writes the head and whatever body there is and then leaves
    // the socket open.
    enum class Kind { Reply, Close, Stall };
    // Made by a constructor: g++ 12 at -O3 takes the strings of a table of aggregate answers
    // for uninitialized when it destroys them (a false -Wmaybe-uninitialized).
    Answer(Kind kind, int status, std::string body, int declaredLength)
        : kind(kind), status(status), body(std::move(body)), declaredLength(declaredLength) {}
    Kind kind = Kind::Reply;
    int status = 200;
    std::string body;
    // A value larger than the body, such as 10 with an empty body, leaves the client waiting for
    // bytes that never arrive.
    int declaredLength = -1;  // Content-Length to claim; -1: the body's own
};

// Filled in by onData from the raw bytes. Tests read it only after the completion has run, when
// the server has already parsed the request.
struct ReceivedRequest {
    std::string method;
    std::string target;
    std::map<std::string, std::string> headers;  // lower-case names
    std::string body;
};

// A one-answer HTTP/1.1 server: reads a request (headers and Content-Length body),
// records it and answers as told.
class StandInServer {
public:
    // Port 0 lets the system pick a free loopback port, and url() reads it back. A failed listen
    // is recorded as a test failure, but construction still goes on.
    explicit StandInServer(Answer answer) : answer_(std::move(answer)) {
        EXPECT_TRUE(server_.listen(QHostAddress::LocalHost, 0));
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
            // Drains every pending connection, because one newConnection signal can stand for
            // several queued sockets. Each readyRead connection uses its socket as context, so it
            // ends when the socket does.
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { onData(socket); });
            }
        });
    }
    // The port comes from serverPort(), so the URL points at this server only while server_ is
    // listening.
    std::string url(const std::string& path = "/Kuglesalen/Spille/BankoGet.php") const {
        return "http://127.0.0.1:" + std::to_string(server_.serverPort()) + path;
    }
    const std::vector<ReceivedRequest>& received() const { return received_; }

private:
    // Called on each readyRead. Bytes pile up per socket in buffers_ because a request can arrive
    // in several pieces. Parsing goes ahead only once both the blank line after the headers and
    // the full Content-Length body are in.
    void onData(QTcpSocket* socket) {
        QByteArray& buffer = buffers_[socket];
        buffer += socket->readAll();
        const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
        // The headers are not complete yet, so keep the bytes and wait for the next readyRead.
        if (headerEnd < 0) return;
        ReceivedRequest request;
        // Splitting on '\n' leaves a '\r' at the end of each line, which trimmed() removes below.
        const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
        // For example, "POST /x?y=1 HTTP/1.1" gives method "POST" and target "/x?y=1". value()
        // yields an empty array for a missing part instead of failing.
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0).toStdString();
        request.target = first.value(1).toStdString();
        // Starts at 1 to skip the request line. Lines without a colon are ignored, and a repeated
        // header keeps its last value.
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon < 0) continue;
            request.headers[lines[i].left(colon).trimmed().toLower().toStdString()] =
                lines[i].mid(colon + 1).trimmed().toStdString();
        }
        // Without a Content-Length no body is expected, as for the plain GET.
        const auto length =
            request.headers.count("content-length") ? std::stoul(request.headers["content-length"]) : 0ul;
        // Counts the bytes after the 4-byte separator. For example, headers ending at 100 in a
        // 110-byte buffer with a length of 12 leave 6 < 12, so it waits for more.
        if (static_cast<size_t>(buffer.size() - headerEnd - 4) < length) return;
        // Any bytes beyond the declared length are dropped.
        request.body = buffer.mid(headerEnd + 4, static_cast<qsizetype>(length)).toStdString();
        received_.push_back(request);
        buffers_.erase(socket);
        // Erasing the buffer and disconnecting every signal of the socket means later data on it
        // is never parsed.
        socket->disconnect();  // one request per connection is all we serve

        // Close sends no status at all, so the client sees the connection end before any response.
        if (answer_.kind == Answer::Kind::Close) {
            socket->abort();
            return;
        }
        // For example, Stall with body "half" and declaredLength 100 claims 100 bytes but sends
        // only 4.
        const int declared =
            answer_.declaredLength >= 0 ? answer_.declaredLength : static_cast<int>(answer_.body.size());
        const std::string head = "HTTP/1.1 " + std::to_string(answer_.status) +
                                 " Whatever\r\nContent-Length: " + std::to_string(declared) +
                                 "\r\nContent-Type: text/plain\r\n\r\n";
        socket->write(QByteArray::fromStdString(head + answer_.body));
        socket->flush();
        // Only Reply closes after the flush. For Stall, nothing but the client's own timeout can
        // end the request.
        if (answer_.kind == Answer::Kind::Reply) socket->disconnectFromHost();
        // Stall: keep the connection open and send nothing more.
    }

    Answer answer_;
    QTcpServer server_;
    std::map<QTcpSocket*, QByteArray> buffers_;
    std::vector<ReceivedRequest> received_;
};

// calls counts completions so that a second one is caught. onMain stays false once any call has
// run off the main thread.
struct Outcome {
    int calls = 0;
    bool onMain = true;
    HttpResult result;
};

// The lambda holds outcome by reference, so the Outcome must outlive every request that could
// still complete into it.
HttpCompletion recordInto(Outcome& outcome) {
    return [&outcome](const HttpResult& result) {
        ++outcome.calls;
        outcome.onMain = outcome.onMain && onMainThread();
        outcome.result = result;
    };
}

// Waits for the completion, then a little longer so that a second call would be seen.
void finish(Outcome& outcome) {
    // spinUntil runs this thread's event loop, which delivers both the server's socket signals and
    // the client's completion.
    ASSERT_TRUE(spinUntil([&] { return outcome.calls > 0; }));
    // One more pass of the event loop, so a second queued completion would raise calls above 1.
    QCoreApplication::processEvents();
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_TRUE(outcome.onMain);
}

struct ReplyCase {
    std::string name;
    Answer answer;
    double timeoutSeconds;
    bool expectError;
    int expectStatus;
    std::optional<std::string> expectBody;
};

// Each case gets a fresh server and client, so nothing carries over between cases. Statuses such
// as 404 or 500 are expected as results with a body and no error. Only a closed connection or a
// timeout is expected to give an error with status 0.
TEST(QtHttpClientTest, TurnsEachKindOfAnswerIntoItsResult) {
    using K = Answer::Kind;
    // The stall cases use a one-second timeout so they end quickly. The last one expects the
    // partial body "half" alongside the error.
    const std::vector<ReplyCase> cases = {
        {"ok with body", {K::Reply, 200, "1", -1}, 60, false, 200, "1"},
        {"server error with a page", {K::Reply, 500, "<h1>oops</h1>", -1}, 60, false, 500, "<h1>oops</h1>"},
        {"not found", {K::Reply, 404, "missing", -1}, 60, false, 404, "missing"},
        {"bad request", {K::Reply, 400, "bad", -1}, 60, false, 400, "bad"},
        {"ok with an empty body", {K::Reply, 200, "", -1}, 60, false, 200, ""},
        {"closed without an answer", {K::Close, 0, "", -1}, 60, true, 0, std::nullopt},
        {"stalls before the body", {K::Stall, 200, "", 10}, 1.0, true, 0, std::nullopt},
        {"stalls in the middle of the body", {K::Stall, 200, "half", 100}, 1.0, true, 0, "half"},
    };
    for (const ReplyCase& c : cases) {
        SCOPED_TRACE(c.name);
        StandInServer server(c.answer);
        QtHttpClient client;
        Outcome outcome;
        HttpRequest request;
        request.url = server.url();
        request.method = "POST";
        request.body = "item1=123456";
        request.timeoutSeconds = c.timeoutSeconds;
        client.send(request, recordInto(outcome));
        finish(outcome);
        EXPECT_EQ(outcome.result.error.has_value(), c.expectError) << outcome.result.error.value_or("(no error)");
        EXPECT_EQ(outcome.result.status, c.expectStatus);
        EXPECT_EQ(outcome.result.body, c.expectBody);
    }
}

// Three sends to one server, each finished before the next is sent, so received() holds them in
// the order sent.
TEST(QtHttpClientTest, SendsMethodHeadersAndBodyAsGiven) {
    StandInServer server({Answer::Kind::Reply, 200, "1", -1});
    QtHttpClient client;

    Outcome form;
    HttpRequest post;
    post.url = server.url("/Kuglesalen/Spille/BankoUpdate.php");
    post.method = "POST";
    post.body = "secretWord=s&item1=Spillet er i gang&item4=";
    post.headers = {{"X-Banko-Test", "yes"}};
    client.send(post, recordInto(form));
    finish(form);

    Outcome typed;
    HttpRequest json = post;
    json.method = "PUT";
    json.body = "{}";
    json.headers = {{"Content-Type", "application/json"}};
    client.send(json, recordInto(typed));
    finish(typed);

    Outcome get;
    HttpRequest plain;
    plain.url = server.url("/x?y=1");
    client.send(plain, recordInto(get));
    finish(get);

    ASSERT_EQ(server.received().size(), 3u);
    const ReceivedRequest& r0 = server.received()[0];
    EXPECT_EQ(r0.method, "POST");
    EXPECT_EQ(r0.target, "/Kuglesalen/Spille/BankoUpdate.php");
    EXPECT_EQ(r0.body, "secretWord=s&item1=Spillet er i gang&item4=");  // bytes unchanged
    EXPECT_EQ(r0.headers.at("x-banko-test"), "yes");
    // A POST that names no Content-Type of its own is expected to go out form-encoded.
    EXPECT_EQ(r0.headers.at("content-type"), "application/x-www-form-urlencoded");

    const ReceivedRequest& r1 = server.received()[1];
    EXPECT_EQ(r1.method, "PUT");
    // A Content-Type given by the caller is expected to take the place of that default.
    EXPECT_EQ(r1.headers.at("content-type"), "application/json");
    EXPECT_EQ(r1.body, "{}");

    const ReceivedRequest& r2 = server.received()[2];
    // plain sets no method, so the default is expected to be GET, with no body and no Content-Type
    // header.
    EXPECT_EQ(r2.method, "GET");
    EXPECT_EQ(r2.target, "/x?y=1");
    EXPECT_EQ(r2.body, "");
    EXPECT_EQ(r2.headers.count("content-type"), 0u);
}

TEST(QtHttpClientTest, FailsWithoutABodyWhenNothingAnswers) {
    // A port that was just free: listen, note it, stop listening.
    quint16 port = 0;
    {
        // The probe closes at the end of this block, leaving a port on which nothing listens, so
        // the first URL is refused.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        port = probe.serverPort();
    }
    const std::vector<std::string> urls = {
        "http://127.0.0.1:" + std::to_string(port) + "/BankoGet.php",  // refused
        "not a url at all",
        "ftp://127.0.0.1/file",
        "",
    };
    QtHttpClient client;
    for (const std::string& url : urls) {
        SCOPED_TRACE(url);
        Outcome outcome;
        HttpRequest request;
        request.url = url;
        client.send(request, recordInto(outcome));
        // Even a failure found at once must be delivered later through the event loop, never from
        // inside send itself.
        EXPECT_EQ(outcome.calls, 0) << "the completion ran inside send";
        finish(outcome);
        ASSERT_TRUE(outcome.result.error.has_value());
        EXPECT_FALSE(outcome.result.error->empty());
        EXPECT_FALSE(outcome.result.body.has_value());
    }
}

// send runs on a worker thread that is joined before the event loop runs. The completion must
// still arrive on the main thread, which finish checks through outcome.onMain.
TEST(QtHttpClientTest, CompletesOnTheMainThreadWhenSentFromAnother) {
    StandInServer server({Answer::Kind::Reply, 200, "1", -1});
    QtHttpClient client;
    Outcome outcome;
    std::thread sender([&] {
        HttpRequest request;
        request.url = server.url();
        client.send(request, recordInto(outcome));
    });
    sender.join();
    finish(outcome);
    EXPECT_EQ(outcome.result.body, "1");
}

// Stall keeps the request open with no end in sight. The client is destroyed once the server holds
// the request, and the extra event pass shows that no completion reaches outcome afterwards.
TEST(QtHttpClientTest, DroppingTheClientDropsItsPendingCompletions) {
    StandInServer server({Answer::Kind::Stall, 200, "", 10});
    Outcome outcome;
    {
        QtHttpClient client;
        HttpRequest request;
        request.url = server.url();
        client.send(request, recordInto(outcome));
        ASSERT_TRUE(spinUntil([&] { return !server.received().empty(); }));
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(outcome.calls, 0);
}

}  // namespace
}  // namespace banko
