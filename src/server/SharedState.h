// What the server's parts share: the store, the writer, the reader threads, the push hub, the
// limits, the router, the access log, and what the sessions are handed of them.
#pragma once

#include "server/Options.h"
#include "server/env/ServerEnv.h"
#include "server/guard/ConnectionLimits.h"
#include "server/guard/PlayerLimits.h"

#include <boost/asio/io_context.hpp>

#include <memory>
#include <vector>

namespace banko::server {

class AccessLog;
class GameStore;
class GroupCommitWriter;
class HallCards;
class HallRegistry;
class NetState;
class PlayersApi;
class PushHub;
class ReadPool;
class RoundPurge;
class Router;
class SecretCheck;
class SiteFiles;
class WrongSecretPenalty;

class SharedState {
public:
    // Takes over the opened store and the player limits that go with it; contexts are the I/O
    // threads' loops, where the followers of games live; env is the clock and the log every part
    // is handed. Throws std::runtime_error when the access log cannot be opened or the card key
    // cannot be used.
    SharedState(const Options& options, const ConnectionLimits::Caps& caps, std::unique_ptr<GameStore> store,
                PlayerLimits limits, std::vector<boost::asio::io_context*> contexts, ServerEnv env);
    ~SharedState();

    PushHub& hub() { return *hub_; }
    // The halls besides the default one; empty until they are read into it.
    HallRegistry& halls() { return *halls_; }
    AccessLog* accessLog() { return accessLog_.get(); }

    // What the listener and its sessions are handed; it keeps state, and so everything here,
    // alive as long as a session holds it.
    static std::shared_ptr<NetState> net(const std::shared_ptr<SharedState>& state);

    // Runs the reads and writes still queued, stops the reader threads, the writer and then the
    // hub; later reads run at once and later writes fail. Called while the I/O contexts still
    // exist, since replies, completions and events post to them.
    void finishWrites();

private:
    std::unique_ptr<GameStore> store_;
    std::unique_ptr<PushHub> hub_;
    // Before the writer, so that it outlives the writer's last completion of a batch of its own.
    std::unique_ptr<RoundPurge> roundPurge_;
    std::unique_ptr<GroupCommitWriter> writer_;
    // After the writer: it goes first, as its jobs (claims) hand commands to the writer.
    std::unique_ptr<ReadPool> reads_;
    PlayerLimits limits_;
    std::unique_ptr<HallCards> cards_;  // null: the hall has no card key
    std::unique_ptr<PlayersApi> players_;
    std::unique_ptr<SiteFiles> site_;
    std::unique_ptr<SecretCheck> secret_;
    std::unique_ptr<HallRegistry> halls_;
    std::unique_ptr<WrongSecretPenalty> penalty_;
    std::unique_ptr<AccessLog> accessLog_;
    std::unique_ptr<ConnectionLimits> connections_;
    std::unique_ptr<Router> router_;
    std::unique_ptr<NetState> net_;
};

}  // namespace banko::server
