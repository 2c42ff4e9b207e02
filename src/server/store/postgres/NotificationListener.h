// Receives PostgreSQL notifications (LISTEN/NOTIFY) on an Asio executor, and comes back by itself
// after its connection drops.
#pragma once

#include "server/store/postgres/PgError.h"

#include <boost/asio/any_io_executor.hpp>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace banko::server::postgres {

struct PgNotification {
    std::string channel;
    std::string payload;
    int senderPid = 0;  // the server process of the connection that sent it
};

struct ListenerHandlers {
    // Each notification, in commit order. Only committed transactions notify.
    std::function<void(const PgNotification&)> onNotification;
    // The LISTENs are in place: once after start() (reconnected = false), then after every
    // reconnection (true). What was notified while the listener was away is lost, so on a
    // reconnection re-read whatever the notifications would have told.
    std::function<void(bool reconnected)> onListening;
    // A connection attempt failed or the connection dropped; the listener tries again by itself
    // once retryIn has passed (nothing: it will not, as trying again could not help).
    std::function<void(const PgError&, std::optional<std::chrono::milliseconds> retryIn)> onLost;
};

struct ListenerTiming {
    // The wait before reconnecting: `initialDelay` after a drop, doubled after each failed attempt
    // up to `maximumDelay`, back to the start once listening again.
    std::chrono::milliseconds initialDelay{100};
    std::chrono::milliseconds maximumDelay{5000};
    // An attempt that is not listening by then counts as failed.
    std::chrono::milliseconds connectTimeout{10000};
};

// One connection of its own, used only to listen; never blocks the executor (the connection is
// made with PQconnectStart/PQconnectPoll and read when its socket is readable).
// Thread: construct, start and destroy it on the executor's thread, or inside its strand when the
// io_context runs on several threads; every handler runs there too. A silent network failure is
// noticed through TCP keepalives (about 25 s, unless the URL sets keepalives_* itself).
class NotificationListener {
public:
    // channels: at least one; names of the program's own (quoted as identifiers, so any text is safe).
    NotificationListener(boost::asio::any_io_executor executor, std::string url, std::vector<std::string> channels,
                         ListenerHandlers handlers, ListenerTiming timing = {});
    // Stops: no handler runs after it, and the connection is closed.
    ~NotificationListener();
    NotificationListener(const NotificationListener&) = delete;
    NotificationListener& operator=(const NotificationListener&) = delete;

    // Connects and listens. REQUIRES: called once.
    void start();

private:
    class Session;
    std::shared_ptr<Session> session_;
};

}  // namespace banko::server::postgres
