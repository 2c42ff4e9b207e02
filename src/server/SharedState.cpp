// What all sessions share: the store, the writer, the push hub, the limits, the router, the log and the session list.
#include "server/SharedState.h"

#include "server/game/HallCards.h"
#include "server/guard/ClientAddress.h"
#include "server/guard/SecretCheck.h"
#include "server/guard/WrongSecretPenalty.h"
#include "server/http/AccessLog.h"
#include "server/http/PlayersApi.h"
#include "server/http/Router.h"
#include "server/http/SiteFiles.h"
#include "server/push/PushHub.h"
#include "server/store/GameStore.h"
#include "server/store/GroupCommitWriter.h"

#include <chrono>
#include <stdexcept>

namespace banko::server {
namespace {

std::unique_ptr<HallCards> hallCards(const PlayersOptions& options) {
    if (!options.cardKey) return nullptr;
    auto cards = HallCards::create(*options.cardKey);
    if (!cards) throw std::runtime_error("cannot check cards: OpenSSL offers no HMAC-SHA256");
    return cards;
}

}  // namespace

SharedState::SharedState(const Options& options, const ConnectionLimits::Caps& caps, std::unique_ptr<GameStore> store,
                         PlayerLimits limits, std::vector<boost::asio::io_context*> contexts)
    : store_(std::move(store)),
      hub_(std::make_unique<PushHub>(*store_, std::move(contexts))),
      // After each commit the hub hears which games changed, and publishes them.
      writer_(std::make_unique<GroupCommitWriter>(
          *store_, [hub = hub_.get()](Revision revision, const std::vector<std::string>& games) { hub->changed(revision, games); })),
      limits_(std::move(limits)),
      cards_(hallCards(options.players)),
      players_(std::make_unique<PlayersApi>(
          PlayersApi::Setup{*writer_, limits_, cards_.get(), options.players.language, options.players.publicUrl})),
      site_(std::make_unique<SiteFiles>(options.siteDir, options.players.language, options.cardDocument)),
      secret_(std::make_unique<SecretCheck>(options.secret)),
      // Five wrong secrets come free (a caller being set up); after that one try a second.
      penalty_(std::make_unique<WrongSecretPenalty>(5, std::chrono::seconds(1))),
      accessLog_(options.accessLog.empty() ? nullptr : std::make_unique<AccessLog>(options.accessLog)),
      connections_(std::make_unique<ConnectionLimits>(caps)),
      router_(std::make_unique<Router>(*secret_, *penalty_, *store_, *writer_, *players_, *site_)),
      trustProxy_(options.trustProxy),
      trustedProxy_(options.trustedProxy) {}

// Members go in reverse order: the writer finishes its queue and the hub its thread before
// the store closes.
SharedState::~SharedState() = default;

bool SharedState::isTrustedProxy(const std::string& peer, bool loopback) const {
    if (!trustProxy_) return false;
    if (trustedProxy_.empty()) return loopback;
    return canonicalAddress(peer) == trustedProxy_;
}

void SharedState::beginShutdown() {
    stopping_ = true;
    std::vector<std::shared_ptr<SessionControl>> live;
    {
        std::lock_guard lock(sessionsMutex_);
        for (auto& [raw, handle] : sessions_)
            if (auto session = handle.lock()) live.push_back(std::move(session));
    }
    for (auto& session : live) session->shutdown();
}

void SharedState::finishWrites() {
    writer_->stop();
    hub_->stop();
}

void SharedState::join(SessionControl* session, std::weak_ptr<SessionControl> handle) {
    std::lock_guard lock(sessionsMutex_);
    sessions_.emplace(session, std::move(handle));
}

void SharedState::leave(SessionControl* session) {
    std::lock_guard lock(sessionsMutex_);
    sessions_.erase(session);
}

}  // namespace banko::server
