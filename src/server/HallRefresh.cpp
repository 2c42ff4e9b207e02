// Keeps a server's halls in memory up to date with the store, where other processes change them.
#include "server/HallRefresh.h"

#include "server/guard/HallRegistry.h"

namespace banko::server {

// The constructor is private, so start is the only way in, and the first read always happens
// before the thread exists.
HallRefresh::HallRefresh(std::unique_ptr<HallStore> store, HallRegistry& registry, ServerEnv env,
                         std::chrono::milliseconds every)
    : store_(std::move(store)), registry_(registry), env_(env), every_(every) {}

Result<std::unique_ptr<HallRefresh>> HallRefresh::start(std::unique_ptr<HallStore> store, HallRegistry& registry,
                                                        ServerEnv env, std::chrono::milliseconds every) {
    // Uses new because make_unique cannot reach the private constructor.
    std::unique_ptr<HallRefresh> refresh(new HallRefresh(std::move(store), registry, env, every));
    // The first read runs on the caller's thread. On failure the status is returned and no thread
    // is started.
    if (Status first = refresh->refresh(); !first.ok()) return first;
    if (registry.size() > 0) env.log.info("banko-server: " + std::to_string(registry.size()) + " halls besides the default one");
    // The destructor joins this thread before the members are destroyed, so the raw pointer stays
    // valid for as long as run uses it.
    refresh->thread_ = std::thread([raw = refresh.get()] { raw->run(); });
    return refresh;
}

HallRefresh::~HallRefresh() {
    {
        // stopping_ is set under the mutex so run cannot miss it between testing its wait
        // predicate and starting to wait.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable()) thread_.join();
}

void HallRefresh::poke() {
    {
        std::lock_guard lock(mutex_);
        poked_ = true;
    }
    wake_.notify_one();
}

Status HallRefresh::refresh() {
    // Only the revision is read when nothing changed. Because seen_ starts empty, the first call
    // always reads the halls.
    auto revision = store_->hallsRevision();
    if (!revision.ok()) return revision.status();
    if (seen_ == *revision) return Status::success();
    auto halls = store_->halls();
    if (!halls.ok()) return halls.status();
    // replace gives the short names of halls whose card key cannot be used, and each one is
    // logged.
    for (const auto& hall : registry_.replace(*halls))
        env_.log.error("banko-server: hall " + hall + " checks no cards: its card key cannot be used");
    // seen_ advances only after a successful replace, so a failed read is retried on the next
    // round.
    seen_ = *revision;
    return Status::success();
}

void HallRefresh::run() {
    bool failing = false;
    std::unique_lock lock(mutex_);
    for (;;) {
        // Returns after every_ or sooner when poked or stopping. The predicate absorbs spurious
        // wakes, and a timeout also leads to a refresh.
        wake_.wait_for(lock, every_, [this] { return stopping_ || poked_; });
        if (stopping_) return;
        poked_ = false;
        // The lock is released during the store read so poke and the destructor are not held up. A
        // poke arriving meanwhile sets poked_, and the next wait returns at once.
        lock.unlock();
        Status status = refresh();
        // The halls held stay in use meanwhile; one line when it starts failing, one when it is over.
        if (!status.ok() && !failing) env_.log.error("banko-server: cannot read the halls: " + status.message());
        if (status.ok() && failing) env_.log.error("banko-server: reading the halls again");
        failing = !status.ok();
        lock.lock();
    }
}

}  // namespace banko::server
