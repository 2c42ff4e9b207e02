// A follower of a game's event stream for the server tests: plain HTTP on 127.0.0.x (straight or
// through a proxy, which sends the stream in chunks), with timeouts.
#include "server/EventStreamClient.h"

#include <algorithm>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace banko::server::test {
namespace {

using Clock = std::chrono::steady_clock;

// Port 0 lets the kernel pick the port when binding a source address.
sockaddr_in loopback(const std::string& address, unsigned short port) {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    if (inet_pton(AF_INET, address.c_str(), &to.sin_addr) != 1) throw std::runtime_error("not an IPv4 address: " + address);
    return to;
}

// The char is converted through unsigned char because passing a negative char to std::tolower is
// undefined; this lets header names and "chunked" compare without regard to case.
std::string lowerCase(std::string text) {
    for (auto& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

EventStreamClient::EventStreamClient(unsigned short port, const std::string& gameNo, const StreamOptions& options) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) throw std::runtime_error("socket failed");
    if (options.receiveBuffer > 0)
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &options.receiveBuffer, sizeof options.receiveBuffer);
    if (!options.from.empty()) {
        sockaddr_in from = loopback(options.from, 0);
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0) throw std::runtime_error("bind failed");
    }
    sockaddr_in to = loopback("127.0.0.1", port);
    // A failed connect does not throw: ended_ makes next() return nullopt and endsWithin() return
    // true at once.
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
        ended_ = true;
        return;
    }
    std::string request = "GET " + options.addressPrefix + "/api/games/" + gameNo + "/events HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept: text/event-stream\r\n";
    for (const auto& [name, value] : options.headers) request += name + ": " + value + "\r\n";
    request += "\r\n";
    // MSG_NOSIGNAL turns a closed peer into an error instead of SIGPIPE; a short send is treated
    // as the end of the stream.
    if (::send(fd_, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size())) {
        ended_ = true;
        return;
    }
    auto deadline = Clock::now() + std::chrono::seconds(10);
    std::size_t end;
    while ((end = buffer_.find("\r\n\r\n")) == std::string::npos)
        if (!receive(deadline)) return;
    std::string head = buffer_.substr(0, end);
    buffer_.erase(0, end + 4);
    // The three digits at offset 9, e.g. "HTTP/1.1 204 No Content" gives 204.
    if (head.starts_with("HTTP/1.1 ") && head.size() >= 12) status_ = std::stoi(head.substr(9, 3));
    // Starts after the status line; each header line runs up to the next CRLF, and its value skips
    // the spaces after the colon.
    for (std::size_t at = head.find("\r\n"); at != std::string::npos;) {
        std::size_t lineEnd = head.find("\r\n", at + 2);
        std::string line = head.substr(at + 2, lineEnd == std::string::npos ? std::string::npos : lineEnd - at - 2);
        if (auto colon = line.find(':'); colon != std::string::npos)
            headers_[lowerCase(line.substr(0, colon))] = line.substr(line.find_first_not_of(' ', colon + 1));
        at = lineEnd;
    }
    if (auto coding = headers_.find("transfer-encoding"); coding != headers_.end() && lowerCase(coding->second) == "chunked") {
        chunked_ = true;
        // Body bytes received along with the head belong to the chunked body, so they are moved to
        // raw_ and decoded.
        raw_ = std::exchange(buffer_, {});
        unchunk();
    }
}

// chunkLeft_ counts the data bytes still due in the current chunk, and chunkEnds_ marks the CRLF
// after that data as still to drop. The loop stops wherever raw_ runs short, so a chunk split
// across receives resumes later. For example, "5\r\nhello\r\n0\r\n\r\n" appends "hello", drops the
// CRLF, then reads size 0 and marks the stream ended.
void EventStreamClient::unchunk() {
    for (;;) {
        if (chunkEnds_) {
            if (raw_.size() < 2) return;
            raw_.erase(0, 2);
            chunkEnds_ = false;
        }
        if (chunkLeft_ == 0) {
            auto lineEnd = raw_.find("\r\n");
            if (lineEnd == std::string::npos) return;
            chunkLeft_ = std::stoul(raw_.substr(0, lineEnd), nullptr, 16);
            raw_.erase(0, lineEnd + 2);
            if (chunkLeft_ == 0) {  // the last chunk: the stream is over
                ended_ = true;
                return;
            }
        }
        std::size_t take = std::min(chunkLeft_, raw_.size());
        if (take == 0) return;
        buffer_.append(raw_, 0, take);
        raw_.erase(0, take);
        chunkLeft_ -= take;
        chunkEnds_ = chunkLeft_ == 0;
    }
}

EventStreamClient::~EventStreamClient() {
    if (fd_ >= 0) ::close(fd_);
}

bool EventStreamClient::receive(Clock::time_point deadline) {
    if (ended_) return false;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    pollfd ready{fd_, POLLIN, 0};
    // A timeout or poll error returns false without ending the stream; only recv returning 0 or an
    // error sets ended_.
    if (left <= 0 || ::poll(&ready, 1, static_cast<int>(left)) <= 0) return false;
    char chunk[16384];
    ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
    if (n <= 0) {
        ended_ = true;
        return false;
    }
    (chunked_ ? raw_ : buffer_).append(chunk, static_cast<std::size_t>(n));
    if (chunked_) unchunk();
    return true;
}

std::optional<StreamEvent> EventStreamClient::next(std::chrono::milliseconds wait) {
    auto deadline = Clock::now() + wait;
    for (;;) {
        std::size_t end;
        while ((end = buffer_.find("\n\n")) == std::string::npos)
            if (!receive(deadline)) return std::nullopt;
        // The block keeps the first newline, so every line in it ends with '\n'.
        std::string block = buffer_.substr(0, end + 1);
        buffer_.erase(0, end + 2);
        StreamEvent event;
        bool hasData = false;
        for (std::size_t at = 0; at < block.size();) {
            std::size_t lineEnd = block.find('\n', at);
            std::string line = block.substr(at, lineEnd - at);
            at = lineEnd + 1;
            if (line.starts_with(":")) ++comments_;
            else if (line.starts_with("retry: ")) retry_ = std::stoi(line.substr(7));
            else if (line.starts_with("event: ")) event.name = line.substr(7);
            else if (line.starts_with("id: ")) event.id = line.substr(4);
            else if (line.starts_with("data: ")) {
                // Several data lines are joined with no separator between them.
                event.data += line.substr(6);
                hasData = true;
            }
        }
        // Blocks without data, such as a lone ":" comment or a retry line, are skipped, and the
        // loop waits for the next block until the same deadline.
        if (hasData) return event;
    }
}

bool EventStreamClient::endsWithin(std::chrono::milliseconds wait) {
    auto deadline = Clock::now() + wait;
    while (!ended_ && Clock::now() < deadline) {
        receive(deadline);
        // Anything received while waiting is thrown away, so events that arrive here are never
        // returned by next().
        buffer_.clear();
    }
    return ended_;
}

}  // namespace banko::server::test
