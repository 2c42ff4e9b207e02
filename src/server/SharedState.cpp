// What the server's parts share, and what the sessions are handed of them.
#include "server/SharedState.h"

#include "server/api/PlayersApi.h"
#include "server/api/Router.h"
#include "server/api/SiteFiles.h"
#include "server/game/HallCards.h"
#include "server/guard/HallRegistry.h"
#include "server/guard/SecretCheck.h"
#include "server/guard/WrongSecretPenalty.h"
#include "server/http/AccessLog.h"
#include "server/http/NetState.h"
#include "server/push/PushHub.h"
#include "server/store/GameStore.h"
#include "server/store/GroupCommitWriter.h"
#include "server/store/ReadPool.h"
#include "server/store/RoundPurge.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>

namespace banko::server {
namespace {

// Reads wait on the disk or the database, not the processor; two threads let one slow read pass.
unsigned readerThreads(const Options& options) { return std::max(2u, options.threads); }

std::unique_ptr<HallCards> hallCards(const PlayersOptions& options) {
    if (!options.cardKey) return nullptr;
    auto cards = HallCards::create(*options.cardKey);
    if (!cards) throw std::runtime_error("cannot check cards: OpenSSL offers no HMAC-SHA256");
    return cards;
}

}  // namespace

SharedState::SharedState(const Options& options, const ConnectionLimits::Caps& caps, std::unique_ptr<GameStore> store,
                         PlayerLimits limits, std::vector<boost::asio::io_context*> contexts, ServerEnv env)
    : store_(std::move(store)),
      hub_(std::make_unique<PushHub>(*store_, std::move(contexts), env)),
      // After each commit the hub hears which games changed, and publishes them.
      writer_(std::make_unique<GroupCommitWriter>(
          *store_, env,
          [hub = hub_.get()](Revision revision, const std::vector<GameKey>& games) { hub->changed(revision, games); })),
      reads_(std::make_unique<ReadPool>(readerThreads(options))),
      limits_(std::move(limits)),
      cards_(hallCards(options.players)),
      players_(std::make_unique<PlayersApi>(
          PlayersApi::Setup{*reads_, *writer_, limits_, cards_.get(), options.players.language,
                            options.players.publicUrl, env})),
      site_(std::make_unique<SiteFiles>(options.siteDir, options.players.language, options.cardDocument)),
      secret_(std::make_unique<SecretCheck>(options.secret)),
      halls_(std::make_unique<HallRegistry>()),
      // Five wrong secrets come free (a caller being set up); after that one try a second.
      penalty_(std::make_unique<WrongSecretPenalty>(5, std::chrono::seconds(1))),
      accessLog_(options.accessLog.empty() ? nullptr : std::make_unique<AccessLog>(options.accessLog)),
      connections_(std::make_unique<ConnectionLimits>(caps)),
      router_(std::make_unique<Router>(*secret_, *halls_, *penalty_, *store_, *reads_, *writer_, *players_, *site_, env)),
      net_(std::make_unique<NetState>(NetState::Setup{*router_, *hub_, *reads_, *connections_, accessLog_.get(),
                                                      options.trustProxy, options.trustedProxy, env})) {
    roundPurge_ = std::make_unique<RoundPurge>(*writer_, env, options.keepRoundsDays);
}

// Members go in reverse order: the writer finishes its queue and the hub its thread before
// the store closes.
SharedState::~SharedState() = default;

std::shared_ptr<NetState> SharedState::net(const std::shared_ptr<SharedState>& state) {
    return std::shared_ptr<NetState>(state, state->net_.get());
}

void SharedState::finishWrites() {
    roundPurge_->stop();
    reads_->stop();
    writer_->stop();
    hub_->stop();
}

}  // namespace banko::server
