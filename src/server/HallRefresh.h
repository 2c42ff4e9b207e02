// Keeps a server's halls in memory up to date with the store, where other processes change them.
#pragma once

#include "server/env/ServerEnv.h"
#include "server/store/HallStore.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace banko::server {

class HallRegistry;

// A `banko-server hall` command runs in a process of its own and raises the store's halls
// revision with its change. A thread of this object reads that revision every `every` (a
// small read, never one per request) and, when it moved, reads the halls into the registry.
// So a rotated secret stops within `every` on every server on the store; on PostgreSQL the
// command's NOTIFY makes each node read them at once (poke), and the look stays as a fallback.
class HallRefresh {
public:
    static constexpr std::chrono::milliseconds kEvery{250};

    // Reads the halls once before returning: a failure says why, and the server should not start.
    static Result<std::unique_ptr<HallRefresh>> start(std::unique_ptr<HallStore> store, HallRegistry& registry,
                                                      ServerEnv env, std::chrono::milliseconds every = kEvery);
    ~HallRefresh();  // stops the thread

    // Thread-safe and quick: the halls changed (PostgreSQL's NOTIFY says so), so they are read at
    // once instead of at the next look.
    void poke();
    HallRefresh(const HallRefresh&) = delete;
    HallRefresh& operator=(const HallRefresh&) = delete;

private:
    HallRefresh(std::unique_ptr<HallStore> store, HallRegistry& registry, ServerEnv env, std::chrono::milliseconds every);
    // Reads the halls when their revision moved; false when the store could not be read.
    Status refresh();
    void run();

    std::unique_ptr<HallStore> store_;
    HallRegistry& registry_;
    ServerEnv env_;
    std::chrono::milliseconds every_;
    std::optional<std::int64_t> seen_;

    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    bool poked_ = false;
    std::thread thread_;
};

}  // namespace banko::server
