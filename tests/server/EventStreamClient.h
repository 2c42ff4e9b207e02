// A follower of a game's event stream for the server tests: plain HTTP on 127.0.0.x (straight or
// through a proxy, which sends the stream in chunks), with timeouts.
#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>

namespace banko::server::test {

struct StreamEvent {
    std::string name;  // empty for the default event, which carries the game's state
    std::string id;
    std::string data;
};

struct StreamOptions {
    std::map<std::string, std::string> headers;  // extra request headers (Last-Event-ID, X-Real-IP)
    std::string from;                            // local address to connect from; empty: any
    int receiveBuffer = 0;                       // SO_RCVBUF set before connecting; 0: the default
    std::string addressPrefix;                   // a hall's "/h/{short}"; empty: the default hall
};

class EventStreamClient {
public:
    // Connects, asks for the game's stream and reads the reply's head (up to 10 s).
    EventStreamClient(unsigned short port, const std::string& gameNo, const StreamOptions& options = {});
    ~EventStreamClient();
    EventStreamClient(const EventStreamClient&) = delete;
    EventStreamClient& operator=(const EventStreamClient&) = delete;

    // The reply's status (0 when none came) and headers, names in lower case.
    int status() const { return status_; }
    const std::map<std::string, std::string>& headers() const { return headers_; }

    // The next event; nothing when none came within wait or the stream ended.
    std::optional<StreamEvent> next(std::chrono::milliseconds wait = std::chrono::seconds(10));
    // Comments (heartbeats) seen so far, and the last retry hint.
    int comments() const { return comments_; }
    std::optional<int> retry() const { return retry_; }

    // Reads and drops everything until the server ends the connection; false when it is still
    // open after wait.
    bool endsWithin(std::chrono::milliseconds wait);
    bool ended() const { return ended_; }

private:
    // Reads what arrives before deadline into buffer_; false when nothing more will come.
    bool receive(std::chrono::steady_clock::time_point deadline);
    // A chunked body (as through a proxy): moves the data of whole chunk parts from raw_ to buffer_.
    void unchunk();

    int fd_ = -1;
    std::string buffer_;
    bool chunked_ = false;
    std::string raw_;            // chunked: what arrived and is not yet unchunked
    std::size_t chunkLeft_ = 0;  // chunked: data bytes of the current chunk still to come
    bool chunkEnds_ = false;     // chunked: the CRLF after a chunk's data is next
    bool ended_ = false;
    int status_ = 0;
    std::map<std::string, std::string> headers_;
    int comments_ = 0;
    std::optional<int> retry_;
};

}  // namespace banko::server::test
