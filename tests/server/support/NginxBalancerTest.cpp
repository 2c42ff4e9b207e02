// nginx in front of stand-in nodes: requests are spread, a dead node is passed over, and a stream
// passes through unbuffered.
#include "server/HttpClient.h"
#include "server/support/NginxBalancer.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/streambuf.hpp>
#include <boost/asio/write.hpp>
#include <condition_variable>
#include <gtest/gtest.h>
#include <list>
#include <mutex>
#include <poll.h>
#include <thread>

namespace banko::server::test {
namespace {

namespace asio = boost::asio;
using asio::ip::tcp;

// A stand-in node: answers GET /who with its name, and GET /stream/chunked and
// /stream/until-close with one event, then a second once the test releases it (the body in chunks,
// or plain until the connection closes). Kept-alive connections (nginx keeps some) are served.
class StubNode {
public:
    explicit StubNode(std::string name) : name_(std::move(name)) {
        acceptor_.open(tcp::v4());
        acceptor_.bind({asio::ip::make_address("127.0.0.1"), 0});
        acceptor_.listen();
        port_ = acceptor_.local_endpoint().port();
        acceptThread_ = std::thread([this] { acceptLoop(); });
    }
    ~StubNode() { stop(); }

    unsigned short port() const { return port_; }

    // Closes the listening socket and every open connection, as a killed node would.
    void stop() {
        {
            std::lock_guard lock(mutex_);
            if (stopped_) return;
            stopped_ = true;
            released_ = true;
            boost::system::error_code ignored;
            // Closing alone would leave the accepting thread blocked; shutting down wakes it.
            ::shutdown(acceptor_.native_handle(), SHUT_RDWR);
            acceptor_.close(ignored);
            for (tcp::socket& s : connections_) s.shutdown(tcp::socket::shutdown_both, ignored);
        }
        changed_.notify_all();
        acceptThread_.join();
        for (std::thread& t : connectionThreads_) t.join();
    }

    void releaseStream() {
        {
            std::lock_guard lock(mutex_);
            released_ = true;
        }
        changed_.notify_all();
    }

    int requests() {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    std::vector<std::string> realIps() {
        std::lock_guard lock(mutex_);
        return realIps_;
    }

private:
    void acceptLoop() {
        while (true) {
            boost::system::error_code ec;
            tcp::socket socket = acceptor_.accept(ec);
            std::lock_guard lock(mutex_);
            if (ec || stopped_) return;
            connections_.push_back(std::move(socket));
            tcp::socket& s = connections_.back();
            connectionThreads_.emplace_back([this, &s] { serve(s); });
        }
    }

    void serve(tcp::socket& socket) {
        asio::streambuf buffer;
        boost::system::error_code ec;
        while (asio::read_until(socket, buffer, "\r\n\r\n", ec)) {
            std::string head(asio::buffers_begin(buffer.data()), asio::buffers_end(buffer.data()));
            head.resize(head.find("\r\n\r\n"));
            buffer.consume(head.size() + 4);
            note(head);
            if (head.starts_with("GET /stream/chunked ")) {
                asio::write(socket, asio::buffer(std::string(kStreamHead) + "Transfer-Encoding: chunked\r\n\r\n" +
                                                 chunk("data: first\n\n")),
                            ec);
                waitForRelease();
                asio::write(socket, asio::buffer(chunk("data: second\n\n") + "0\r\n\r\n"), ec);
            } else if (head.starts_with("GET /stream/until-close ")) {
                asio::write(socket, asio::buffer(std::string(kStreamHead) + "Connection: close\r\n\r\ndata: first\n\n"), ec);
                waitForRelease();
                asio::write(socket, asio::buffer(std::string("data: second\n\n")), ec);
                socket.shutdown(tcp::socket::shutdown_both, ec);
                return;
            } else {
                const std::string body = name_;
                asio::write(socket, asio::buffer("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " +
                                                 std::to_string(body.size()) + "\r\n\r\n" + body),
                            ec);
            }
            if (ec) return;
        }
    }

    static constexpr const char* kStreamHead = "HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\n";

    void waitForRelease() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return released_; });
    }

    static std::string chunk(const std::string& data) {
        char size[16];
        std::snprintf(size, sizeof size, "%zx", data.size());
        return std::string(size) + "\r\n" + data + "\r\n";
    }

    void note(const std::string& head) {
        std::lock_guard lock(mutex_);
        ++requests_;
        const std::string field = "\r\nX-Real-IP: ";
        if (auto at = head.find(field); at != std::string::npos) {
            auto start = at + field.size();
            realIps_.push_back(head.substr(start, head.find("\r\n", start) - start));
        } else {
            realIps_.push_back("");
        }
    }

    std::string name_;
    asio::io_context io_;
    tcp::acceptor acceptor_{io_};
    unsigned short port_ = 0;
    std::thread acceptThread_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::list<tcp::socket> connections_;
    std::vector<std::thread> connectionThreads_;
    bool stopped_ = false;
    bool released_ = false;
    int requests_ = 0;
    std::vector<std::string> realIps_;
};

// A raw connection through nginx that reads a stream as it comes, with a read timeout so a stuck
// test fails instead of hanging.
class Client {
public:
    explicit Client(unsigned short port) {
        socket_.connect({asio::ip::make_address("127.0.0.1"), port});
    }
    void send(const std::string& target) {
        asio::write(socket_, asio::buffer("GET " + target + " HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\n\r\n"));
    }
    // Reads until `text` has arrived; false when the connection ends or goes quiet for 10 s first.
    bool readUntil(const std::string& text) {
        while (received_.find(text) == std::string::npos) {
            pollfd readable{socket_.native_handle(), POLLIN, 0};
            if (::poll(&readable, 1, 10000) != 1) return false;
            char data[4096];
            boost::system::error_code ec;
            std::size_t n = socket_.read_some(asio::buffer(data), ec);
            if (ec) return false;
            received_.append(data, n);
        }
        return true;
    }

private:
    asio::io_context io_;
    tcp::socket socket_{io_};
    std::string received_;
};

TEST(NginxBalancer, SpreadsRequestsAndPassesTheClientAddress) {
    StubNode a("node a"), b("node b");
    NginxBalancer nginx({a.port(), b.port()});
    std::map<std::string, int> answers;
    for (int i = 0; i < 6; ++i) ++answers[HttpClient(nginx.port()).get("/who").body];
    EXPECT_EQ(answers["node a"], 3) << nginx.errorLog();
    EXPECT_EQ(answers["node b"], 3);
    for (StubNode* node : {&a, &b})
        for (const std::string& ip : node->realIps()) EXPECT_EQ(ip, "127.0.0.1");
}

TEST(NginxBalancer, PassesOverANodeThatIsGone) {
    StubNode a("node a"), b("node b");
    NginxBalancer nginx({a.port(), b.port()});
    EXPECT_FALSE(HttpClient(nginx.port()).get("/who").body.empty());
    a.stop();
    const int before = b.requests();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(HttpClient(nginx.port()).get("/who").body, "node b") << nginx.errorLog();
    EXPECT_EQ(b.requests() - before, 4);
}

TEST(NginxBalancer, PassesAStreamOnAsItIsWritten) {
    // nginx 1.22 passes chunks on even when it buffers; a body that runs until the connection
    // closes is held back unless buffering is off.
    for (const char* target : {"/stream/chunked", "/stream/until-close"}) {
        StubNode a("node a");
        NginxBalancer nginx({a.port()});
        Client client(nginx.port());
        client.send(target);
        // The node holds the second event back until the first has reached the client.
        EXPECT_TRUE(client.readUntil("data: first\n\n")) << target << "\n" << nginx.errorLog();
        a.releaseStream();
        EXPECT_TRUE(client.readUntil("data: second\n\n")) << target << "\n" << nginx.errorLog();
    }
}

}  // namespace
}  // namespace banko::server::test
