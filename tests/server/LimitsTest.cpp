// Limits that keep hostile clients from starving others: connections, requests, memory.
#include "server/ServerFixture.h"
#include "server/guard/RateLimiter.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>

#include <atomic>
#include <fstream>
#include <regex>
#include <sys/socket.h>
#include <thread>

namespace banko::server::test {
namespace {

namespace net = boost::asio;

class Limits : public ServerFixture {
protected:
    // Opens count connections from 127.0.0.1, then asks /healthz on each and returns the
    // status each got: 0 when the server closed it without a reply.
    std::vector<int> crowd(std::size_t count) {
        net::io_context ioc;
        std::vector<net::ip::tcp::socket> sockets;
        for (std::size_t i = 0; i < count; ++i) {
            sockets.emplace_back(ioc);
            sockets.back().connect({net::ip::make_address("127.0.0.1"), server->port()});
            timeval tenSeconds{10, 0};
            setsockopt(sockets.back().native_handle(), SOL_SOCKET, SO_RCVTIMEO, &tenSeconds, sizeof tenSeconds);
        }
        const std::string request = "GET /healthz HTTP/1.1\r\nHost: x\r\n\r\n";
        std::vector<int> statuses;
        for (auto& socket : sockets) {
            boost::system::error_code ec;
            net::write(socket, net::buffer(request), ec);
            char reply[512] = {};
            std::size_t n = socket.read_some(net::buffer(reply), ec);
            std::string text(reply, n);
            statuses.push_back(text.starts_with("HTTP/1.1 ") ? std::stoi(text.substr(9, 3)) : 0);
            if (statuses.back() == 429 || statuses.back() == 503) {
                // A refusal closes the connection: read it to the end.
                while (!ec) text.append(reply, socket.read_some(net::buffer(reply), ec));
                refusals.push_back(text);
            }
        }
        return statuses;
    }

    // Whether a refusal's body is as long as its Content-Length says.
    static bool lengthMatchesBody(const std::string& reply) {
        std::smatch m;
        const auto bodyAt = reply.find("\r\n\r\n");
        if (bodyAt == std::string::npos || !std::regex_search(reply, m, std::regex(R"(Content-Length: (\d+)\r\n)")))
            return false;
        return std::stoul(m[1]) == reply.size() - bodyAt - 4;
    }

    std::vector<std::string> refusals;  // the whole replies of the refused connections

    // The connection cap the server announced at start.
    std::size_t announcedCap() {
        std::smatch m;
        std::string output = server->output();
        if (!std::regex_search(output, m, std::regex(R"(up to (\d+) connections)"))) return 0;
        return std::stoul(m[1]);
    }
};

ProcessLimits openFiles(rlim_t soft, rlim_t hard) {
    ProcessLimits limits;
    limits.openFiles = {{soft, hard}};
    return limits;
}

std::size_t countOf(const std::vector<int>& statuses, int status) {
    return static_cast<std::size_t>(std::count(statuses.begin(), statuses.end(), status));
}

// 200 connections from one address against a server that may open only 128 files: the
// first 40 are served and the rest refused at once, so a client from another address
// still gets in, and the server never runs out of descriptors.
TEST_F(Limits, ConnectionsFromOneAddressBeyondItsCapAreRefusedAndOthersAreServed) {
    startServer({"--max-connections-per-address", "40"}, {}, openFiles(128, 128));
    auto statuses = crowd(200);
    EXPECT_EQ(countOf(statuses, 200), 40u);
    EXPECT_EQ(countOf(statuses, 200) + countOf(statuses, 429) + countOf(statuses, 0), statuses.size())
        << "over the cap: 429 or closed";
    EXPECT_GT(countOf(statuses, 429), 0u);
    for (const auto& refusal : refusals) EXPECT_TRUE(lengthMatchesBody(refusal)) << refusal;

    HttpClient other(server->port(), {}, Route{"127.0.0.1", "127.0.0.2"});
    EXPECT_EQ(other.get("/healthz").body, "ok");
    EXPECT_EQ(server->output().find("Too many open files"), std::string::npos) << server->output();
}

// With no per-address cap below it, the total cap (under the open-file limit) refuses with
// 503, and once the crowd leaves a fresh client is served again.
TEST_F(Limits, TheTotalCapStaysBelowTheOpenFileLimitAndTheServerRecovers) {
    startServer({}, {}, openFiles(128, 128));
    std::size_t cap = announcedCap();
    ASSERT_GT(cap, 10u);
    ASSERT_LT(cap, 128u);
    {
        auto statuses = crowd(200);
        EXPECT_EQ(countOf(statuses, 200), cap);
        EXPECT_EQ(countOf(statuses, 200) + countOf(statuses, 503) + countOf(statuses, 0), statuses.size());
        EXPECT_GT(countOf(statuses, 503), 0u);
        for (const auto& refusal : refusals) EXPECT_TRUE(lengthMatchesBody(refusal)) << refusal;
    }
    std::string body;
    for (int attempt = 0; attempt < 100 && body != "ok"; ++attempt) {
        body = HttpClient(server->port()).get("/healthz").body;
        if (body != "ok") std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(body, "ok");
    EXPECT_EQ(server->output().find("Too many open files"), std::string::npos) << server->output();
}

TEST_F(Limits, TheOpenFileSoftLimitIsRaisedToTheHardOne) {
    startServer({}, {}, openFiles(64, 300));
    EXPECT_NE(server->output().find("open-file limit 300"), std::string::npos) << server->output();
    std::ifstream limits("/proc/" + std::to_string(server->pid()) + "/limits");
    std::string line;
    while (std::getline(limits, line) && !line.starts_with("Max open files")) {
    }
    EXPECT_TRUE(std::regex_search(line, std::regex(R"(^Max open files\s+300\s+300\s)"))) << line;
}

// A kept-alive connection carries at most 1,000 requests and says how long it may idle;
// an idle one is closed by the server.
TEST_F(Limits, KeptAliveConnectionsEndAfterTheirRequestsOrWhenIdle) {
    HttpClient one(server->port());
    for (int i = 1; i <= 1000; ++i) {
        auto r = one.get("/healthz");
        ASSERT_EQ(r.body, "ok") << i;
        if (i < 1000) {
            ASSERT_EQ(r.headers.count("connection"), 0u) << i;
            ASSERT_EQ(r.headers["keep-alive"], "timeout=5") << i;
        } else {
            EXPECT_EQ(r.headers["connection"], "close");
        }
    }
    EXPECT_EQ(one.get("/healthz").body, "ok") << "a new connection carries on";

    auto idle = rawExchange(server->port(), "GET /healthz HTTP/1.1\r\nHost: x\r\n\r\n", std::chrono::seconds(30));
    EXPECT_TRUE(idle.closedByServer) << "an idle connection is closed";
    EXPECT_TRUE(idle.received.starts_with("HTTP/1.1 200")) << idle.received;
}

// Every new X-Real-IP value behind a trusted proxy is a new key for the claim limits. The tables
// of keys stay bounded without forgetting a key whose uses are still inside their window (which
// would give it a fresh allowance): past the bound, new keys are refused until old ones go quiet.
TEST_F(Limits, ManyDistinctClaimAddressesKeepTheMemorySmallAndTheLimitsHold) {
    startServer({"--trust-proxy"}, withHallSecret());
    write("Spil i gang", "12", "123456", "20:01:00", "");
    const int keys = static_cast<int>(RateLimiter::Bounds{}.keys);
    constexpr int threads = 4;
    const int perThread = (keys + keys / 10) / threads;
    auto addressOf = [](int n) {
        return "10." + std::to_string(n >> 16) + "." + std::to_string((n >> 8) & 255) + "." + std::to_string(n & 255);
    };
    std::atomic<int> created{0}, refused{0}, other{0};
    std::vector<std::thread> claimers;
    for (int t = 0; t < threads; ++t)
        claimers.emplace_back([&, t] {
            HttpClient own(server->port());
            for (int i = 0; i < perThread; ++i) {
                int status = claim("123456", R"({"name":"Anna"})", {{"X-Real-IP", addressOf(t * perThread + i)}}, &own).status;
                ++(status == 201 ? created : status == 429 ? refused : other);
            }
        });
    for (auto& t : claimers) t.join();
    EXPECT_EQ(created, keys) << "as many addresses as the tables hold";
    EXPECT_EQ(refused, threads * perThread - keys);
    EXPECT_EQ(other, 0);
    long peak = server->memoryKiB("VmHWM");
    EXPECT_GT(peak, 0);
    EXPECT_LT(peak, 50 * 1024) << "peak RSS in KiB";

    // Each address kept its count: four more shouts under the name, then the limit.
    const std::string kept = addressOf(7);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(claim("123456", R"({"name":"Anna"})", {{"X-Real-IP", kept}}).status, 201) << i;
    EXPECT_EQ(claim("123456", R"({"name":"Anna"})", {{"X-Real-IP", kept}}).status, 429);
}

}  // namespace
}  // namespace banko::server::test
