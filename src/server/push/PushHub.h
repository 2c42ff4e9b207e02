// Publishes the new state of every changed game to the streams that follow it.
#pragma once

#include "server/env/ServerEnv.h"
#include "server/guard/LogThrottle.h"
#include "server/push/Follower.h"
#include "server/store/GameStore.h"

#include <boost/asio/io_context.hpp>

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

namespace banko::server {

// Followers live on the I/O threads, grouped by thread. Told of a commit, the hub's own thread
// reads each changed game that anyone follows once, makes its event once, and posts it to
// each I/O thread that holds followers of the game, where they are handed it one after the
// other. Nothing here waits for a follower: the writer only queues the news, and a follower
// that does not drain keeps the newest event and is dropped by its own tick.
class PushHub {
public:
    // How often every follower is ticked (heartbeats, stuck writes).
    static constexpr std::chrono::seconds tickInterval{4};

    enum class Drive {
        ownThread,  // a thread of the hub's own does what is due, as the env's clock tells
        byCaller,   // nothing runs until runDue(): for tests, on a clock they move themselves
    };

    // Reads the states it publishes from store, which must outlive the hub. contexts are the
    // I/O threads' loops; followers must live on one of them. Its time is env's clock.
    PushHub(GameStore& store, std::vector<boost::asio::io_context*> contexts, ServerEnv env,
            Drive drive = Drive::ownThread);
    ~PushHub();  // stops
    PushHub(const PushHub&) = delete;
    PushHub& operator=(const PushHub&) = delete;

    // Thread-safe and quick: these games changed in the commit that made revision.
    void changed(Revision revision, const std::vector<GameKey>& games);
    // Thread-safe and quick: news of some commits may have been lost (a listener on another
    // node's commits was away). Every followed game is read again, and what is newer than its
    // followers have is published.
    void recheckAll();

    // On the follower's own I/O thread, which runs context. The hub keeps follower weakly
    // under key until unfollow; a follower also sees every change published after follow
    // returns, so reading the opening state after following misses nothing.
    void follow(const GameKey& game, boost::asio::io_context& context, Follower* key,
                std::weak_ptr<Follower> follower);
    void unfollow(const GameKey& game, boost::asio::io_context& context, Follower* key);

    // Thread-safe: the event a stream of game opens with, read from the store.
    Result<GameEvent> opening(const GameKey& game);

    // Ends the hub's thread; later news is dropped. Call while the contexts still exist.
    void stop();

    // Does, on the calling thread, what is due at the env clock's time: publishes the changes
    // waiting (unless a failed read's retry is not due yet), and ticks every follower when a tick
    // is due. The own thread calls it; a hub driven by its caller only runs when it is called.
    void runDue();

    // Thread-safe: followers of all games at the moment.
    std::size_t followers();

private:
    // One game's followers on one I/O thread, in a plain list for a quick walk.
    struct Followers {
        std::vector<std::pair<Follower*, std::weak_ptr<Follower>>> list;
        std::unordered_map<Follower*, std::size_t> places;  // where each is in list

        void add(Follower* key, std::weak_ptr<Follower> follower);
        bool remove(Follower* key);  // false when key was not there
    };
    // The followers on one I/O thread; touched only on that thread.
    struct Shard {
        boost::asio::io_context* context;
        std::unordered_map<GameKey, Followers, GameKeyHash> games;

        void deliver(const GameKey& game, const GameEvent& event);
        void tick(Clock::TimePoint now);
    };
    // A followed game, as the hub's thread sees it.
    struct Followed {
        std::vector<std::size_t> perShard;
        Revision published = 0;
    };

    void run();
    // Reads and sends what changed; puts back what could not be read.
    void publish(std::map<GameKey, Revision> changes, Clock::TimePoint now);
    std::size_t shardOf(const boost::asio::io_context& context) const;

    GameStore& store_;
    ServerEnv env_;
    std::vector<std::shared_ptr<Shard>> shards_;

    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::map<GameKey, Revision> pending_;
    Clock::TimePoint retryAfter_{};
    Clock::TimePoint nextTick_;
    std::unordered_map<GameKey, Followed, GameKeyHash> followed_;
    std::size_t followers_ = 0;
    LogThrottle readFailures_{std::chrono::seconds(10)};  // used by whoever runs what is due
    std::thread thread_;
};

}  // namespace banko::server
