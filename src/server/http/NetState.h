// What the listener and its sessions share: the handler of requests, the push hub, the limits, the
// log and the list of live sessions.
#pragma once

#include "server/env/ServerEnv.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace banko::server {

class AccessLog;
class ConnectionLimits;
class PushHub;
class ReadPool;
class RequestHandler;

// A live connection as the shutdown sees it.
class SessionControl {
public:
    virtual ~SessionControl() = default;
    // Thread-safe: closes the connection if it is waiting for a request or following a game,
    // otherwise lets the request under way finish and closes after its reply.
    virtual void shutdown() = 0;
};

// Thread-safe. Every session holds it (and so whatever owns it) until the session ends.
class NetState {
public:
    // Everything named must outlive the object.
    struct Setup {
        RequestHandler& handler;
        PushHub& hub;                    // where event streams follow their games
        ReadPool& reads;                 // where an event stream reads its first state
        ConnectionLimits& connections;
        AccessLog* accessLog = nullptr;  // null: no access log
        // Behind a reverse proxy the client is the one X-Real-IP names when the connection comes
        // from the proxy: trustedProxy (canonical) when given, else any peer on the loopback.
        bool trustProxy = false;
        std::string trustedProxy{};
        ServerEnv env;
    };

    explicit NetState(Setup setup);

    RequestHandler& handler() const { return setup_.handler; }
    PushHub& hub() const { return setup_.hub; }
    ReadPool& reads() const { return setup_.reads; }
    ConnectionLimits& connections() const { return setup_.connections; }
    AccessLog* accessLog() const { return setup_.accessLog; }
    const ServerEnv& env() const { return setup_.env; }

    // True when a connection from peer may name its client (X-Real-IP).
    bool isTrustedProxy(const std::string& peer, bool loopback) const;

    bool stopping() const { return stopping_.load(); }
    // Stops keep-alive everywhere, closes idle connections and ends the event streams.
    void beginShutdown();

    void join(SessionControl* session, std::weak_ptr<SessionControl> handle);
    void leave(SessionControl* session);
    // Sessions alive at the moment.
    std::size_t sessions();

private:
    Setup setup_;
    std::atomic<bool> stopping_{false};
    std::mutex sessionsMutex_;
    std::unordered_map<SessionControl*, std::weak_ptr<SessionControl>> sessions_;
};

}  // namespace banko::server
