// What all sessions share: the store, the writer, the push hub, the limits, the router, the log and the session list.
#pragma once

#include "server/Options.h"
#include "server/guard/ConnectionLimits.h"
#include "server/guard/PlayerLimits.h"

#include <boost/asio/io_context.hpp>

#include <atomic>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace banko::server {

class AccessLog;
class GameStore;
class GroupCommitWriter;
class HallCards;
class PlayersApi;
class PushHub;
class Router;
class SecretCheck;
class SiteFiles;
class WrongSecretPenalty;

// A live connection as the shutdown sees it.
class SessionControl {
public:
    virtual ~SessionControl() = default;
    // Thread-safe: closes the connection if it is waiting for a request or following a game,
    // otherwise lets the request under way finish and closes after its reply.
    virtual void shutdown() = 0;
};

class SharedState {
public:
    // Takes over the opened store and the player limits that go with it; contexts are the I/O
    // threads' loops, where the followers of games live. Throws std::runtime_error when the
    // access log cannot be opened or the card key cannot be used.
    SharedState(const Options& options, const ConnectionLimits::Caps& caps, std::unique_ptr<GameStore> store,
                PlayerLimits limits, std::vector<boost::asio::io_context*> contexts);
    ~SharedState();

    Router& router() { return *router_; }
    PushHub& hub() { return *hub_; }
    AccessLog* accessLog() { return accessLog_.get(); }
    ConnectionLimits& connections() { return *connections_; }

    bool stopping() const { return stopping_.load(); }
    // True when a connection from peer may name its client (X-Real-IP): --trust-proxy is given,
    // and the peer is the proxy it names, or without a name a peer on the loopback.
    bool isTrustedProxy(const std::string& peer, bool loopback) const;
    // Stops keep-alive everywhere, closes idle connections and ends the event streams.
    void beginShutdown();

    // Runs the writes still queued, stops the writer and then the hub; later writes fail at
    // once. Called while the I/O contexts still exist, since completions and events post to them.
    void finishWrites();

    void join(SessionControl* session, std::weak_ptr<SessionControl> handle);
    void leave(SessionControl* session);

private:
    std::unique_ptr<GameStore> store_;
    std::unique_ptr<PushHub> hub_;
    std::unique_ptr<GroupCommitWriter> writer_;
    PlayerLimits limits_;
    std::unique_ptr<HallCards> cards_;  // null: the hall has no card key
    std::unique_ptr<PlayersApi> players_;
    std::unique_ptr<SiteFiles> site_;
    std::unique_ptr<SecretCheck> secret_;
    std::unique_ptr<WrongSecretPenalty> penalty_;
    std::unique_ptr<AccessLog> accessLog_;
    std::unique_ptr<ConnectionLimits> connections_;
    std::unique_ptr<Router> router_;

    bool trustProxy_;
    std::string trustedProxy_;  // canonical; empty: any loopback peer
    std::atomic<bool> stopping_{false};
    std::mutex sessionsMutex_;
    std::unordered_map<SessionControl*, std::weak_ptr<SessionControl>> sessions_;
};

}  // namespace banko::server
