// What the listener and its sessions share.
#include "server/http/NetState.h"

#include "server/guard/ClientAddress.h"

namespace banko::server {

NetState::NetState(Setup setup) : setup_(std::move(setup)) {}

// trustProxy off never trusts. An empty trustedProxy trusts any loopback peer. Otherwise the
// peer's canonical form must equal trustedProxy, and a peer that does not canonicalize never
// matches.
bool NetState::isTrustedProxy(const std::string& peer, bool loopback) const {
    if (!setup_.trustProxy) return false;
    if (setup_.trustedProxy.empty()) return loopback;
    return canonicalAddress(peer) == setup_.trustedProxy;
}

void NetState::beginShutdown() {
    // Set before the walk, so a reply sent from now on does not keep its connection alive (see
    // keepsAlive).
    stopping_ = true;
    std::vector<std::shared_ptr<SessionControl>> live;
    {
        std::lock_guard lock(sessionsMutex_);
        // Live sessions are collected under the lock, and shutdown is called outside it. This
        // keeps a session's shutdown free to call leave() without deadlocking. Expired handles are
        // skipped.
        for (auto& [raw, handle] : sessions_)
            if (auto session = handle.lock()) live.push_back(std::move(session));
    }
    for (auto& session : live) session->shutdown();
}

void NetState::join(SessionControl* session, std::weak_ptr<SessionControl> handle) {
    std::lock_guard lock(sessionsMutex_);
    // Keyed by the raw pointer; emplace leaves an existing entry for the same pointer in place.
    sessions_.emplace(session, std::move(handle));
}

void NetState::leave(SessionControl* session) {
    std::lock_guard lock(sessionsMutex_);
    sessions_.erase(session);
}

std::size_t NetState::sessions() {
    std::lock_guard lock(sessionsMutex_);
    // The count includes entries whose handle has expired but which have not yet left.
    return sessions_.size();
}

}  // namespace banko::server
