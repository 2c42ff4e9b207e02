// The router over a given store, with its writer driven by the test: requests in, replies out.
#pragma once

#include "server/guard/HallRegistry.h"
#include "server/guard/PlayerLimits.h"
#include "server/guard/RateLimiter.h"
#include "server/guard/SecretCheck.h"
#include "server/guard/WrongSecretPenalty.h"
#include "server/api/PlayersApi.h"
#include "server/api/Router.h"
#include "server/api/SiteFiles.h"
#include "server/store/GroupCommitWriter.h"
#include "server/store/ReadPool.h"
#include "server/support/TestEnv.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace banko::server::test {

class RouterRig {
    // Limits that a test's few requests never meet.
    std::unique_ptr<KeyedLimit> generous() { return std::make_unique<RateLimiter>(1000, std::chrono::minutes(1), env.clock); }

public:
    // store must outlive the rig, and so must cards, the default hall's cards when it has a card key;
    // secret is the default hall's callers' secret the router checks.
    explicit RouterRig(GameStore& store, std::string_view secret = kCallersBuiltInSecret, const HallCards* cards = nullptr)
        : secret_(secret),
          writer_(
              store, env.env(),
              [this](Revision, const std::vector<GameKey>& games) { changed.insert(changed.end(), games.begin(), games.end()); },
              GroupCommitWriter::Drive::byCaller),
          players_({reads_, writer_, limits_, cards, HallLanguage::danish, "", env.env()}),
          router_(secret_, halls, penalty_, store, reads_, writer_, players_, site_, env.env()) {}

    // Hands every request to the router, runs the reads they queued, then lets the writer commit
    // what they queued, as one batch; the replies in the order of the requests (nothing for one
    // never answered).
    std::vector<std::optional<Reply>> exchange(const std::vector<Request>& requests) {
        std::vector<std::optional<Reply>> replies(requests.size());
        for (std::size_t i = 0; i < requests.size(); ++i)
            router_.handle(requests[i], [&replies, i](Reply reply) { replies[i] = std::move(reply); });
        reads_.runQueued();
        writer_.runQueued();
        return replies;
    }

    // The halls besides the default one, which a test may fill.
    HallRegistry halls;
    // The games the writer reported as changed, commit after commit.
    std::vector<GameKey> changed;
    // The rig's clock stands still until the test moves it.
    TestEnv env;

private:
    SecretCheck secret_;
    WrongSecretPenalty penalty_{5, std::chrono::seconds(1)};
    PlayerLimits limits_{generous(), generous(), generous(), generous()};
    SiteFiles site_{"/nonexistent"};
    GroupCommitWriter writer_;
    ReadPool reads_{0, ReadPool::Drive::byCaller};
    PlayersApi players_;
    Router router_;
};

}  // namespace banko::server::test
