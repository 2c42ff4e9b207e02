// Maps each request to its handler: the caller's protocol, the players' API, the site pages.
#pragma once

#include "protocol/Endpoints.h"
#include "server/env/ServerEnv.h"
#include "server/game/FormBody.h"
#include "server/http/HttpTypes.h"
#include "server/http/RequestHandler.h"

#include <optional>

namespace banko::server {

class CallerCards;
class GameStore;
class GroupCommitWriter;
class PlayersApi;
class ReadPool;
class SecretCheck;
class SiteFiles;
class WrongSecretPenalty;

class Router : public RequestHandler {
public:
    // Called exactly once per request, on any thread (the writer's for stored commands).
    using Respond = server::Respond;

    // Reads of store run on reads, so that a slow one holds up no I/O thread; writes go to writer
    // (which writes to the same store); claims, card lookups and QR codes to players, a caller's
    // card request to callerCards. The penalty runs on env's clock; failed reads go to its log.
    Router(const SecretCheck& secret, WrongSecretPenalty& penalty, GameStore& store, ReadPool& reads,
           GroupCommitWriter& writer, PlayersApi& players, const CallerCards& callerCards, const SiteFiles& site,
           ServerEnv env);

    // Thread-safe; reads answer from the read pool, writes after their commit, the rest before
    // returning. An event stream is answered with a reply whose followGame is set, once the
    // request is checked.
    void handle(const Request& request, Respond respond) override;

private:
    // A post of the callers' protocol: checked, then stored through the writer or read.
    void callerPost(protocol::Endpoint endpoint, const Request& request, Respond& respond);
    void playerRecords(const std::string& gameNo, Respond& respond);
    void gameState(const std::string& gameNo, Respond& respond);
    void health(Respond& respond);
    // Nothing when the secret the post carries where its endpoint takes it is right; otherwise the
    // refusal to send.
    std::optional<Reply> refuseSecret(protocol::SecretPlace place, const FormFields& form, const Request& request);

    const SecretCheck& secret_;
    WrongSecretPenalty& penalty_;
    GameStore& store_;
    ReadPool& reads_;
    GroupCommitWriter& writer_;
    PlayersApi& players_;
    const CallerCards& callerCards_;
    const SiteFiles& site_;
    ServerEnv env_;
};

}  // namespace banko::server
