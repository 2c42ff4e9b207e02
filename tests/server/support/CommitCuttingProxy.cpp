// A TCP proxy in front of PostgreSQL that can break a connection at its COMMIT, for tests.
#include "server/support/CommitCuttingProxy.h"
#include "server/support/FreePort.h"

#include <algorithm>
#include <arpa/inet.h>
#include <array>
#include <netinet/in.h>
#include <optional>
#include <poll.h>
#include <stdexcept>
#include <string_view>
#include <sys/socket.h>
#include <unistd.h>

namespace banko::server::test {
namespace {

// The frontend's Query message for COMMIT: 'Q', its length (4 + 7), "COMMIT" and a NUL.
constexpr std::string_view kCommitQuery{"Q\0\0\0\x0b" "COMMIT\0", 12};

// Loops because send may write only part of the buffer; MSG_NOSIGNAL makes a peer that has gone
// return an error instead of raising SIGPIPE. False on an error or when nothing is sent.
bool sendAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

// Binds port 0 so the kernel picks a free one, then reads it back with getsockname into port_.
CommitCuttingProxy::CommitCuttingProxy(unsigned short target) : target_(target) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = loopbackAddress(0);
    socklen_t length = sizeof address;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 64) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("the proxy cannot listen on 127.0.0.1");
    port_ = ntohs(address.sin_port);
    // The acceptor starts only once port_ is known.
    acceptor_ = std::thread([this] { acceptLoop(); });
}

CommitCuttingProxy::~CommitCuttingProxy() {
    // Set before shutdown, so the loops see it at their next wake-up, which the 100 ms poll
    // timeouts keep frequent.
    stopping_ = true;
    ::shutdown(listener_, SHUT_RDWR);
    // The acceptor is joined before pumps_ is walked, since only the acceptor adds to it; after
    // the join the vector no longer changes.
    acceptor_.join();
    ::close(listener_);
    for (auto& pump : pumps_) pump.join();
}

// Arms one cut: the first pump to see a COMMIT disarms it, so later COMMITs pass until the next
// call. cut_ is cleared so the test can wait for this cut.
void CommitCuttingProxy::cutAtNextCommit(CommitCut where) {
    std::lock_guard lock(mutex_);
    armed_ = true;
    where_ = where;
    cut_ = false;
}

void CommitCuttingProxy::acceptLoop() {
    while (!stopping_) {
        pollfd wait{listener_, POLLIN, 0};
        // Times out every 100 ms so stopping_ is checked even with no client coming.
        if (::poll(&wait, 1, 100) <= 0) continue;
        int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        // A refused connection is accepted and closed at once, so the client sees it end instead
        // of waiting.
        if (refusing_) {
            ::close(client);
            continue;
        }
        int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address = loopbackAddress(target_);
        // When the target cannot be reached the client is closed too, so it sees the failure.
        if (server < 0 || ::connect(server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            ::close(client);
            if (server >= 0) ::close(server);
            continue;
        }
        // Each connection gets its own pump thread with both sockets, which the pump closes when
        // it ends.
        pumps_.emplace_back([this, client, server] { pump(client, server); });
    }
}

void CommitCuttingProxy::pump(int client, int server) {
    std::array<char, 65536> chunk;
    std::array<pollfd, 2> fds{pollfd{client, POLLIN, 0}, pollfd{server, POLLIN, 0}};
    bool open = true;
    while (open && !stopping_) {
        if (::poll(fds.data(), fds.size(), 100) <= 0) continue;
        // Server data goes to the client first; a closed server or a failed send ends the
        // connection.
        if (fds[1].revents) {
            ssize_t n = ::recv(server, chunk.data(), chunk.size(), 0);
            open = n > 0 && sendAll(client, chunk.data(), static_cast<std::size_t>(n));
        }
        if (open && fds[0].revents) {
            ssize_t n = ::recv(client, chunk.data(), chunk.size(), 0);
            // The client closing or failing ends the pump.
            if (n <= 0) break;
            std::string_view data(chunk.data(), static_cast<std::size_t>(n));
            std::optional<CommitCut> cutHere;
            {
                std::lock_guard lock(mutex_);
                // Only a COMMIT query within this one received chunk counts, and only while armed;
                // the lock keeps two pumps from both taking the same cut.
                if (armed_ && data.find(kCommitQuery) != std::string_view::npos) {
                    cutHere = where_;
                    armed_ = false;
                }
            }
            // Nothing to cut: the chunk goes on to the server unchanged.
            if (!cutHere) {
                open = sendAll(server, data.data(), data.size());
                continue;
            }
            // With beforeServer nothing of this chunk is sent, so the server never gets the
            // COMMIT.
            if (*cutHere == CommitCut::afterServer && sendAll(server, data.data(), data.size())) {
                // Waits for the server's answer, which means it has committed, and drops it.
                pollfd answer{server, POLLIN, 0};
                // Waits at most 10 s; the answer is read and never forwarded.
                if (::poll(&answer, 1, 10000) > 0) (void)::recv(server, chunk.data(), chunk.size(), 0);
            }
            // Marked cut in both modes before the sockets close, so a test sees it as soon as the
            // pump leaves its loop.
            cut_ = true;
            open = false;
        }
    }
    ::close(client);
    ::close(server);
}

}  // namespace banko::server::test
