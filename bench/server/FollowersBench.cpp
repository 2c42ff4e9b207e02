// The fan-out benchmark's client: many followers of one game's event stream per process, and the caller's posts.
//
// The parent posts as the caller does (a write per draw, an update every second) over Asio and forks
// worker processes; each worker holds its share of the followers on one epoll loop, one recv per
// event, so that the clients take as little of the machine's time as they can. Every worker notes when
// each follower first sees each draw; at the end the parent hands them the moments the writes were
// answered, and they send back how long each draw took to reach each follower. Both sides read the
// same monotonic clock.
//
//   followers_bench --port P [--followers N] [--processes K] [--sources S] [--draws D] [--game G]
//   followers_bench --port P --followers N --hold     (keeps the followers and a draw a second until killed)
//   followers_bench --ports P1,P2,P3 --post-port P1 ...  (several nodes: followers spread over them in
//                   turn, the caller's posts to one; the delay is also given for the other nodes' followers)
#include "protocol/Endpoints.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/epoll.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace net = boost::asio;
using tcp = net::ip::tcp;
using Clock = std::chrono::steady_clock;

struct Settings {
    std::string host = "127.0.0.1";
    std::vector<unsigned short> ports;  // where the followers go, in turn
    unsigned short postPort = 0;        // where the caller posts
    std::string game = "123456";
    std::string secret = "83kwzt5hn6";
    int followers = 1000;
    int processes = 4;
    int sources = 20;  // client addresses 127.0.1.1 ... so that no address holds more than its cap
    int draws = 40;
    int intervalMs = 1000;
    bool hold = false;
};

std::int64_t nowNs() { return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count(); }

[[noreturn]] void die(const std::string& message) {
    std::fprintf(stderr, "followers_bench: %s\n", message.c_str());
    std::exit(1);
}

// Whole reads and writes on the pipes between parent and workers.
void writeAll(int fd, const void* data, std::size_t size) {
    auto bytes = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = ::write(fd, bytes, size);
        if (n <= 0) die("pipe write failed");
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
}
void readAll(int fd, void* data, std::size_t size) {
    auto bytes = static_cast<char*>(data);
    while (size > 0) {
        ssize_t n = ::read(fd, bytes, size);
        if (n <= 0) die("pipe read failed");
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
}

// ---------------------------------------------------------------- the caller's posts

class CallerPosts {
public:
    explicit CallerPosts(const Settings& s) : s_(s), socket_(ioc_) {}

    // A BankoWrite with last number n ("00" starts the game afresh); true when answered "1".
    bool write(const std::string& last) {
        return post(banko::protocol::Endpoint::write, "secretWord=" + s_.secret + "&item1=Spil i gang&item2=" + last + "&item3=" + s_.game +
                                          "&item4=20:00:00&item5=Velkommen til banko");
    }
    bool update(const std::string& last) {
        return post(banko::protocol::Endpoint::update, "secretWord=" + s_.secret + "&item1=Spil i gang&item2=" + last + "&item3=" + s_.game +
                                           "&item4=Velkommen til banko");
    }

private:
    bool post(banko::protocol::Endpoint endpoint, const std::string& body) {
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                if (!socket_.is_open()) socket_.connect({net::ip::make_address(s_.host), s_.postPort});
                std::string request = "POST " + banko::protocol::pathOf(endpoint) + " HTTP/1.1\r\nHost: " + s_.host +
                                      "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                                      std::to_string(body.size()) + "\r\n\r\n" + body;
                net::write(socket_, net::buffer(request));
                std::string reply;
                std::size_t headEnd;
                std::array<char, 4096> chunk;
                while ((headEnd = reply.find("\r\n\r\n")) == std::string::npos)
                    reply.append(chunk.data(), socket_.read_some(net::buffer(chunk)));
                auto lengthAt = reply.find("Content-Length: ");
                std::size_t length = lengthAt == std::string::npos ? 0 : std::stoul(reply.substr(lengthAt + 16));
                while (reply.size() < headEnd + 4 + length) reply.append(chunk.data(), socket_.read_some(net::buffer(chunk)));
                if (reply.find("Connection: close") != std::string::npos) socket_.close();
                return reply.starts_with("HTTP/1.1 200") && reply.substr(headEnd + 4, length) == "1";
            } catch (const std::exception&) {
                boost::system::error_code ignored;
                socket_.close(ignored);
            }
        }
        return false;
    }

    const Settings& s_;
    net::io_context ioc_;
    tcp::socket socket_;
};

// ---------------------------------------------------------------- a worker's followers

// One stream on a plain non-blocking socket; notes when each draw first arrives.
struct Stream {
    int fd = -1;
    bool connected = false, headerDone = false, open = false, done = false;
    bool elsewhere = false;  // on another node than the one the caller posts to
    std::string request;
    std::string carry;  // an event cut off at the end of a read
    std::int64_t* receipts = nullptr;
};

// Reads one readiness worth of bytes; returns false when the stream has ended.
bool readStream(Stream& st, const Settings& s, std::vector<char>& chunk, std::int64_t& openedNow) {
    ssize_t n = ::recv(st.fd, chunk.data(), chunk.size(), 0);
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) return false;
    if (n < 0) return true;
    const std::int64_t at = nowNs();
    std::string_view data(chunk.data(), static_cast<std::size_t>(n));
    std::string joined;
    if (!st.carry.empty()) {
        joined = st.carry;
        joined.append(data);
        st.carry.clear();
        data = joined;
    }
    if (!st.headerDone) {
        auto end = data.find("\r\n\r\n");
        if (end == std::string_view::npos) {
            st.carry.assign(data);
            return true;
        }
        if (!data.starts_with("HTTP/1.1 200")) return false;
        st.headerDone = true;
        data.remove_prefix(end + 4);
    }
    static constexpr std::string_view key = "\"lastNumber\":\"";
    std::size_t end;
    while ((end = data.find("\n\n")) != std::string_view::npos) {
        std::string_view event = data.substr(0, end);
        if (auto at_ = event.find(key); at_ != std::string_view::npos) {
            int draw = std::atoi(event.data() + at_ + key.size());
            if (!st.open) {
                st.open = true;
                ++openedNow;
            }
            if (draw >= 1 && draw <= s.draws && st.receipts[draw - 1] == 0) st.receipts[draw - 1] = at;
        }
        data.remove_prefix(end + 2);
    }
    if (!data.empty()) st.carry.assign(data);
    return true;
}

// Opens `count` followers (a few hundred connecting at a time) on one epoll loop, reports how
// many opened, waits for the answered times and sends back its latencies.
[[noreturn]] void runWorker(const Settings& s, int first, int count, int toParent, int fromParent) {
    // The followers stand for phones on machines of their own. Here they share the server's cores,
    // and as ordinary tasks each one woken by an event would preempt the server in the middle of
    // its round of sends; as batch tasks they run when a core is free, as they would elsewhere.
    sched_param batch{};
    if (::sched_setscheduler(0, SCHED_BATCH, &batch) != 0) std::fprintf(stderr, "followers_bench: SCHED_BATCH refused\n");
    const std::size_t draws = static_cast<std::size_t>(s.draws);
    std::vector<std::int64_t> receipts(static_cast<std::size_t>(count) * draws, 0);
    std::vector<Stream> streams(static_cast<std::size_t>(count));
    int epoll = ::epoll_create1(EPOLL_CLOEXEC);
    if (epoll < 0) die("epoll_create1 failed");
    epoll_event control{};
    control.events = EPOLLIN;
    control.data.u64 = ~std::uint64_t{0};
    ::epoll_ctl(epoll, EPOLL_CTL_ADD, fromParent, &control);

    sockaddr_in server{};
    server.sin_family = AF_INET;
    ::inet_pton(AF_INET, s.host.c_str(), &server.sin_addr);
    std::int64_t opened = 0, ended = 0;
    int next = 0;
    auto settled = [&] { return opened + ended; };
    auto finish = [&](Stream& st) {
        if (st.done) return;
        st.done = true;
        ::close(st.fd);
        if (!st.open) ++ended;
    };
    auto openMore = [&] {
        while (next < count && next - settled() < 256) {
            Stream& st = streams[static_cast<std::size_t>(next)];
            st.receipts = &receipts[static_cast<std::size_t>(next) * draws];
            const unsigned short port = s.ports[static_cast<std::size_t>(first + next) % s.ports.size()];
            st.elsewhere = port != s.postPort;
            server.sin_port = htons(port);
            st.request = "GET /api/games/" + s.game + "/events HTTP/1.1\r\nHost: " + s.host + "\r\n\r\n";
            st.fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            sockaddr_in from{};
            from.sin_family = AF_INET;
            std::string address = "127.0.1." + std::to_string(1 + (first + next) % s.sources);
            ::inet_pton(AF_INET, address.c_str(), &from.sin_addr);
            epoll_event interest{};
            interest.events = EPOLLOUT;
            interest.data.u64 = static_cast<std::uint64_t>(next);
            ++next;
            if (st.fd < 0 || ::bind(st.fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0 ||
                (::connect(st.fd, reinterpret_cast<sockaddr*>(&server), sizeof server) != 0 && errno != EINPROGRESS) ||
                ::epoll_ctl(epoll, EPOLL_CTL_ADD, st.fd, &interest) != 0) {
                if (st.fd >= 0) {
                    finish(st);
                } else {
                    st.done = true;
                    ++ended;
                }
            }
        }
    };
    openMore();

    bool reported = false;
    auto report = [&] {
        reported = true;
        std::array<std::int32_t, 2> counts{static_cast<std::int32_t>(opened), static_cast<std::int32_t>(count - opened)};
        writeAll(toParent, counts.data(), sizeof counts);
    };
    const auto giveUp = Clock::now() + std::chrono::seconds(120);  // streams not open by then count as refused
    std::vector<char> chunk(8192);
    std::vector<epoll_event> ready(1024);
    for (bool parentSpoke = false; !parentSpoke;) {
        if (!reported && (settled() == count || Clock::now() > giveUp)) report();
        int n = ::epoll_wait(epoll, ready.data(), static_cast<int>(ready.size()), 1000);
        for (int i = 0; i < n && !parentSpoke; ++i) {
            if (ready[static_cast<std::size_t>(i)].data.u64 == ~std::uint64_t{0}) {
                parentSpoke = true;
                continue;
            }
            Stream& st = streams[ready[static_cast<std::size_t>(i)].data.u64];
            if (st.done) continue;
            if (!st.connected) {
                int error = 0;
                socklen_t size = sizeof error;
                ::getsockopt(st.fd, SOL_SOCKET, SO_ERROR, &error, &size);
                if (error != 0 || ::send(st.fd, st.request.data(), st.request.size(), MSG_NOSIGNAL) !=
                                      static_cast<ssize_t>(st.request.size())) {
                    finish(st);
                    continue;
                }
                st.connected = true;
                st.request = {};
                epoll_event interest = ready[static_cast<std::size_t>(i)];
                interest.events = EPOLLIN;
                ::epoll_ctl(epoll, EPOLL_CTL_MOD, st.fd, &interest);
                continue;
            }
            if (!readStream(st, s, chunk, opened)) finish(st);
        }
        openMore();
    }
    // The parent's word: the moment each draw was answered (0: not answered). A parent that
    // went without a word (killed while holding) wants nothing more.
    std::vector<std::int64_t> answered(draws);
    char firstByte;
    if (::read(fromParent, &firstByte, 1) != 1) std::_Exit(0);
    std::memcpy(answered.data(), &firstByte, 1);
    readAll(fromParent, reinterpret_cast<char*>(answered.data()) + 1, answered.size() * sizeof(std::int64_t) - 1);
    std::int32_t receivedAll = 0;
    std::array<std::vector<std::uint32_t>, 2> micros;  // followers on the posting node, and elsewhere
    for (std::size_t f = 0; f < static_cast<std::size_t>(count); ++f) {
        bool all = true;
        for (std::size_t d = 0; d < draws; ++d) {
            std::int64_t got = receipts[f * draws + d];
            if (got == 0 || answered[d] == 0) {
                all = false;
                continue;
            }
            micros[streams[f].elsewhere].push_back(
                static_cast<std::uint32_t>(std::max<std::int64_t>(0, got - answered[d]) / 1000));
        }
        receivedAll += all;
    }
    writeAll(toParent, &receivedAll, sizeof receivedAll);
    for (const auto& part : micros) {
        std::uint32_t total = static_cast<std::uint32_t>(part.size());
        writeAll(toParent, &total, sizeof total);
        writeAll(toParent, part.data(), part.size() * sizeof(std::uint32_t));
    }
    std::_Exit(0);  // the followers' sockets close with the process
}

// ---------------------------------------------------------------- the parent

struct Worker {
    pid_t pid;
    int fromWorker, toWorker;
};

Settings parse(int argc, char** argv) {
    Settings s;
    for (int i = 1; i < argc; ++i) {
        std::string name = argv[i];
        if (name == "--hold") {
            s.hold = true;
            continue;
        }
        if (i + 1 >= argc) die("missing value for " + name);
        std::string value = argv[++i];
        if (name == "--host") s.host = value;
        else if (name == "--port") s.ports = {static_cast<unsigned short>(std::stoi(value))};
        else if (name == "--ports") {
            s.ports.clear();
            for (std::size_t at = 0; at < value.size();) {
                std::size_t comma = std::min(value.find(',', at), value.size());
                s.ports.push_back(static_cast<unsigned short>(std::stoi(value.substr(at, comma - at))));
                at = comma + 1;
            }
        } else if (name == "--post-port") s.postPort = static_cast<unsigned short>(std::stoi(value));
        else if (name == "--game") s.game = value;
        else if (name == "--secret") s.secret = value;
        else if (name == "--followers") s.followers = std::stoi(value);
        else if (name == "--processes") s.processes = std::stoi(value);
        else if (name == "--sources") s.sources = std::stoi(value);
        else if (name == "--draws") s.draws = std::stoi(value);
        else if (name == "--interval-ms") s.intervalMs = std::stoi(value);
        else die("unknown option " + name);
    }
    if (s.ports.empty() || std::find(s.ports.begin(), s.ports.end(), 0) != s.ports.end()) die("--port or --ports is required");
    if (s.postPort == 0) s.postPort = s.ports.front();
    if (s.draws < 1 || s.draws > 90) die("--draws must be 1 to 90");
    s.processes = std::clamp(s.processes, 1, std::max(1, s.followers));
    s.sources = std::max(1, s.sources);
    return s;
}

double percentile(std::vector<std::uint32_t>& sorted, double p) {
    if (sorted.empty()) return 0;
    std::size_t at = std::min(sorted.size() - 1, static_cast<std::size_t>(p * static_cast<double>(sorted.size())));
    return sorted[at] / 1000.0;
}

}  // namespace

int main(int argc, char** argv) {
    const Settings s = parse(argc, argv);
    std::signal(SIGPIPE, SIG_IGN);
    CallerPosts caller(s);
    if (!caller.write("00")) die("the server did not take the new game");

    std::vector<Worker> workers;
    for (int w = 0; w < s.processes; ++w) {
        int first = s.followers * w / s.processes, count = s.followers * (w + 1) / s.processes - first;
        int up[2], down[2];
        if (::pipe(up) != 0 || ::pipe(down) != 0) die("pipe failed");
        pid_t pid = ::fork();
        if (pid < 0) die("fork failed");
        if (pid == 0) {
            ::close(up[0]);
            ::close(down[1]);
            runWorker(s, first, count, up[1], down[0]);
        }
        ::close(up[1]);
        ::close(down[0]);
        workers.push_back({pid, up[0], down[1]});
    }
    std::int32_t opened = 0, refused = 0;
    for (auto& w : workers) {
        std::array<std::int32_t, 2> counts{};
        readAll(w.fromWorker, counts.data(), 8);
        opened += counts[0];
        refused += counts[1];
    }
    std::printf("opened %d of %d followers (%d refused or failed)\n", opened, s.followers, refused);
    std::fflush(stdout);

    std::vector<std::int64_t> answered(static_cast<std::size_t>(s.draws), 0);
    auto nextDraw = Clock::now();
    auto pace = std::chrono::milliseconds(s.intervalMs);
    int failedPosts = 0;
    for (int d = 1; s.hold || d <= s.draws; ++d) {
        std::this_thread::sleep_until(nextDraw);
        nextDraw += pace;
        std::string number = std::to_string((d - 1) % 90 + 1);
        if (s.hold && d > 1 && (d - 1) % 90 == 0 && !caller.write("00")) ++failedPosts;
        if (caller.write(number)) {
            if (!s.hold) answered[static_cast<std::size_t>(d - 1)] = nowNs();
        } else {
            ++failedPosts;
        }
        if (!caller.update(number)) ++failedPosts;  // the caller's update of the same second: no change, no event
    }
    std::this_thread::sleep_for(std::chrono::seconds(3));  // the last draw's way to every follower

    std::int32_t receivedAll = 0;
    std::vector<std::uint32_t> micros, elsewhere;
    for (auto& w : workers) {
        writeAll(w.toWorker, answered.data(), answered.size() * sizeof(std::int64_t));
        std::int32_t all = 0;
        readAll(w.fromWorker, &all, sizeof all);
        receivedAll += all;
        for (auto* into : {&micros, &elsewhere}) {
            std::uint32_t n = 0;
            readAll(w.fromWorker, &n, sizeof n);
            std::vector<std::uint32_t> part(n);
            readAll(w.fromWorker, part.data(), n * sizeof(std::uint32_t));
            into->insert(into->end(), part.begin(), part.end());
        }
        ::waitpid(w.pid, nullptr, 0);
    }
    std::sort(elsewhere.begin(), elsewhere.end());
    if (s.ports.size() > 1)
        std::printf("other_nodes deliveries=%zu p50_ms=%.1f p99_ms=%.1f\n", elsewhere.size(), percentile(elsewhere, 0.50),
                    percentile(elsewhere, 0.99));
    micros.insert(micros.end(), elsewhere.begin(), elsewhere.end());
    std::sort(micros.begin(), micros.end());
    std::printf("draws=%d failed_posts=%d deliveries=%zu\n", s.draws, failedPosts, micros.size());
    std::printf("followers=%d received_all=%d p50_ms=%.1f p99_ms=%.1f\n", opened, receivedAll, percentile(micros, 0.50),
                percentile(micros, 0.99));
    return 0;
}
