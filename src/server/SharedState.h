// What all sessions share: the database, the writer, the router, the log and the session list.
#pragma once

#include "server/Options.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace banko::server {

class AccessLog;
class ClaimLimiter;
class ConnectionLimits;
class GameReader;
class GameStore;
class GroupCommitWriter;
class Router;
class SecretCheck;
class SiteFiles;
class WrongSecretPenalty;

// A live connection as the shutdown sees it.
class SessionControl {
public:
    virtual ~SessionControl() = default;
    // Thread-safe: closes the connection if it is waiting for a request, otherwise lets the
    // request under way finish and closes after its reply.
    virtual void shutdown() = 0;
};

class SharedState {
public:
    // Opens the database; throws on failure. options.maxConnections must be set (not 0).
    explicit SharedState(const Options& options);
    ~SharedState();

    Router& router() { return *router_; }
    AccessLog* accessLog() { return accessLog_.get(); }
    ConnectionLimits& connections() { return *connections_; }

    bool stopping() const { return stopping_.load(); }
    bool trustProxy() const { return trustProxy_; }
    // Stops keep-alive everywhere and closes idle connections.
    void beginShutdown();

    // Runs the writes still queued and stops the writer; later writes fail at once. Called
    // while the I/O contexts still exist, since completions post to them.
    void finishWrites();

    void join(SessionControl* session, std::weak_ptr<SessionControl> handle);
    void leave(SessionControl* session);

private:
    std::unique_ptr<GameStore> store_;
    std::unique_ptr<GameReader> reader_;
    std::unique_ptr<GroupCommitWriter> writer_;
    std::unique_ptr<ClaimLimiter> claims_;
    std::unique_ptr<SiteFiles> site_;
    std::unique_ptr<SecretCheck> secret_;
    std::unique_ptr<WrongSecretPenalty> penalty_;
    std::unique_ptr<AccessLog> accessLog_;
    std::unique_ptr<ConnectionLimits> connections_;
    std::unique_ptr<Router> router_;

    bool trustProxy_;
    std::atomic<bool> stopping_{false};
    std::mutex sessionsMutex_;
    std::unordered_map<SessionControl*, std::weak_ptr<SessionControl>> sessions_;
};

}  // namespace banko::server
