// Publishes the new state of every changed game to the streams that follow it.
#include "server/push/PushHub.h"

#include "server/push/GameEvents.h"

#include <boost/asio/post.hpp>

#include <algorithm>
#include <cstdio>
#include <limits>

namespace banko::server {

namespace net = boost::asio;

namespace {

// A store that cannot be read is asked again after this long; the changes wait meanwhile.
constexpr auto readRetry = std::chrono::seconds(1);

}  // namespace

// Runs on the shard's own thread from a post, so the game may have lost all its followers here
// since the post; then there is nothing to hand. A follower whose stream is already gone fails to
// lock and is skipped; its entry stays until unfollow removes it.
void PushHub::Shard::deliver(const GameKey& game, const GameEvent& event) {
    auto it = games.find(game);
    if (it == games.end()) return;
    for (auto& [key, weak] : it->second.list)
        if (auto follower = weak.lock()) follower->offer(event);
}

// Walks every follower of every game on this thread. offer and tick must not unfollow while this
// loop runs, since removing an entry would change the list being walked.
void PushHub::Shard::tick(Clock::TimePoint now) {
    for (auto& [game, followers] : games)
        for (auto& [key, weak] : followers.list)
            if (auto follower = weak.lock()) follower->tick(now);
}

// A key already present is ignored, so a second add keeps the first weak pointer.
void PushHub::Followers::add(Follower* key, std::weak_ptr<Follower> follower) {
    if (!places.emplace(key, list.size()).second) return;
    list.emplace_back(key, std::move(follower));
}

// Removal is O(1) by moving the last entry into the freed slot, so the list's order is not kept.
// Example: list [a, b, c], remove a at place 0: c moves to place 0, places[c] becomes 0, and the
// pop leaves [c, b].
bool PushHub::Followers::remove(Follower* key) {
    auto it = places.find(key);
    if (it == places.end()) return false;
    std::size_t place = it->second;
    places.erase(it);
    // When the removed entry was last, nothing needs moving.
    if (place + 1 != list.size()) {
        list[place] = std::move(list.back());
        places[list[place].first] = place;
    }
    list.pop_back();
    return true;
}

PushHub::PushHub(GameStore& store, std::vector<net::io_context*> contexts, ServerEnv env, Drive drive)
    : store_(store), env_(env), nextTick_(env.clock.now() + tickInterval) {
    // One shard per context, in the given order; shardOf finds a shard by comparing context
    // addresses.
    for (auto* context : contexts) shards_.push_back(std::make_shared<Shard>(Shard{context, {}}));
    if (drive == Drive::ownThread) thread_ = std::thread([this] { run(); });
}

PushHub::~PushHub() { stop(); }

// stopping_ is set under the lock, so run sees it as soon as it wakes. The join happens outside
// the lock because run needs the lock to leave its loop. A second call finds the thread no longer
// joinable.
void PushHub::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        wake_.notify_one();
    }
    if (thread_.joinable()) thread_.join();
}

// Only followed games are queued. pending_ keeps the highest revision per game, so several commits
// become one read: revisions 7 then 9 for a game leave 9 waiting.
void PushHub::changed(Revision revision, const std::vector<GameKey>& games) {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    bool any = false;
    for (const auto& game : games) {
        if (!followed_.contains(game)) continue;
        Revision& newest = pending_[game];
        newest = std::max(newest, revision);
        any = true;
    }
    if (any) wake_.notify_one();
}

void PushHub::recheckAll() {
    std::lock_guard lock(mutex_);
    if (stopping_ || followed_.empty()) return;
    // No revision is newer: each game is read, and its event goes out only if it is new.
    for (const auto& [game, followed] : followed_) pending_[game] = std::numeric_limits<Revision>::max();
    wake_.notify_one();
}

// A linear scan is enough because there is one shard per I/O thread. A loop the hub was not given
// ends the process.
std::size_t PushHub::shardOf(const net::io_context& context) const {
    for (std::size_t i = 0; i < shards_.size(); ++i)
        if (shards_[i]->context == &context) return i;
    env_.log.error("banko-server: a follower on a loop the push hub does not know");
    std::abort();
}

// The shard's map is changed without the lock because only this thread touches it. The counts that
// the hub's thread reads are changed under the lock.
void PushHub::follow(const GameKey& game, net::io_context& context, Follower* key, std::weak_ptr<Follower> follower) {
    std::size_t shard = shardOf(context);
    shards_[shard]->games[game].add(key, std::move(follower));
    std::lock_guard lock(mutex_);
    Followed& followed = followed_[game];
    // Sizes a new entry's counts; an existing entry already has this size and keeps its counts.
    followed.perShard.resize(shards_.size());
    ++followed.perShard[shard];
    ++followers_;
}

// A key that was never added returns before the counts are touched, so they cannot be lowered
// twice.
void PushHub::unfollow(const GameKey& game, net::io_context& context, Follower* key) {
    std::size_t shard = shardOf(context);
    auto& games = shards_[shard]->games;
    if (auto it = games.find(game); it != games.end() && it->second.remove(key)) {
        if (it->second.list.empty()) games.erase(it);
    } else {
        return;
    }
    std::lock_guard lock(mutex_);
    auto it = followed_.find(game);
    if (it == followed_.end()) return;
    --it->second.perShard[shard];
    --followers_;
    auto& counts = it->second.perShard;
    // With no follower left on any shard, the game leaves followed_ and its waiting news is
    // dropped. A later follow starts again at published 0.
    if (std::all_of(counts.begin(), counts.end(), [](std::size_t n) { return n == 0; })) {
        followed_.erase(it);
        pending_.erase(game);
    }
}

std::size_t PushHub::followers() {
    std::lock_guard lock(mutex_);
    return followers_;
}

Result<GameEvent> PushHub::opening(const GameKey& game) {
    auto snapshot = store_.game(game);
    if (!snapshot.ok()) return snapshot.status();
    return openingEvent(game.gameNo, *snapshot);
}

// The wait ends at the next tick, or earlier when news waits. retryAfter_ is clamped to now, so a
// retry time already past means the work is due at once. Example: now 10 s, next tick at 12 s,
// news waiting with a retry at 10.5 s: the loop waits 0.5 s. The lock is released during runDue so
// that changed and follow never wait on store reads.
void PushHub::run() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        const auto now = env_.clock.now();
        auto dueAt = nextTick_;
        if (!pending_.empty()) dueAt = std::min(dueAt, std::max(retryAfter_, now));
        if (now < dueAt) {
            // Woken early by news or by stop; either way what is due is worked out afresh.
            wake_.wait_for(lock, dueAt - now);
            continue;
        }
        lock.unlock();
        runDue();
        lock.lock();
    }
}

void PushHub::runDue() {
    const auto now = env_.clock.now();
    std::map<GameKey, Revision> changes;
    bool tickDue = false;
    {
        std::lock_guard lock(mutex_);
        // Before the retry time, pending news stays where it is.
        if (now >= retryAfter_) changes = std::exchange(pending_, {});
        if (now >= nextTick_) {
            tickDue = true;
            nextTick_ = now + tickInterval;
        }
    }
    if (!changes.empty()) publish(std::move(changes), now);
    if (tickDue)
        for (auto& shard : shards_) net::post(*shard->context, [shard, now] { shard->tick(now); });
}

void PushHub::publish(std::map<GameKey, Revision> changes, Clock::TimePoint now) {
    for (auto& [game, revision] : changes) {
        {
            std::lock_guard lock(mutex_);
            auto it = followed_.find(game);
            // Skips the store read when the followers already have this revision. The lock is not
            // held during the read.
            if (it == followed_.end() || it->second.published >= revision) continue;
        }
        auto snapshot = store_.game(game);
        if (!snapshot.ok()) {
            // A failed read puts its revision back, merged with any newer news that came
            // meanwhile, and delays every waiting game by readRetry. The other games in this batch
            // still go ahead.
            if (auto held = readFailures_.pass(now))
                env_.log.error("banko-server: cannot read game " + describe(game) + " to publish it: " +
                               snapshot.status().message() + " (" + std::to_string(*held) + " more not shown)");
            std::lock_guard lock(mutex_);
            Revision& newest = pending_[game];
            newest = std::max(newest, revision);
            retryAfter_ = now + readRetry;
            continue;
        }
        GameEvent event = changeEvent(game.gameNo, *snapshot);
        std::vector<std::size_t> counts;
        {
            std::lock_guard lock(mutex_);
            auto it = followed_.find(game);
            // Checked again after the read: the game may have lost its followers, or the state
            // read may be no newer than what was sent.
            if (it == followed_.end() || it->second.published >= event.revision) continue;
            it->second.published = event.revision;
            // The counts are copied so the posts go out without the lock; a shard with no
            // followers gets no post.
            counts = it->second.perShard;
        }
        for (std::size_t i = 0; i < shards_.size(); ++i) {
            if (counts[i] == 0) continue;
            net::post(*shards_[i]->context, [shard = shards_[i], game, event] { shard->deliver(game, event); });
        }
    }
}

}  // namespace banko::server
