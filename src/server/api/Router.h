// Maps each request to its handler: the caller's protocol, the players' API, the site pages.
#pragma once

#include "protocol/Endpoints.h"
#include "server/env/ServerEnv.h"
#include "server/game/FormBody.h"
#include "server/http/HttpTypes.h"
#include "server/http/RequestHandler.h"

#include <memory>
#include <optional>
#include <variant>

namespace banko::server {

class GameStore;
class GroupCommitWriter;
class HallRegistry;
class PlayersApi;
struct HallEntry;
class ReadPool;
class RoundsApi;
class SecretCheck;
class SiteFiles;
class WrongSecretPenalty;

class Router : public RequestHandler {
public:
    // Called exactly once per request, on any thread (the writer's for stored commands).
    using Respond = server::Respond;

    // A caller's secret chooses its hall: secret is the default hall's, halls hold the others, whose
    // players' addresses begin with /h/{short}. Reads of store run on reads, so that a slow one
    // holds up no I/O thread; writes go to writer (which writes to the same store); claims, card
    // lookups and QR codes to players; a caller's card request is answered from its hall's card key.
    // The penalty runs on env's clock; failed reads go to its log.
    Router(const SecretCheck& secret, const HallRegistry& halls, WrongSecretPenalty& penalty, GameStore& store,
           ReadPool& reads, GroupCommitWriter& writer, PlayersApi& players, const SiteFiles& site, ServerEnv env);
    ~Router() override;

    // Thread-safe; reads answer from the read pool, writes after their commit, the rest before
    // returning. An event stream is answered with a reply whose followGame is set, once the
    // request is checked.
    void handle(const Request& request, Respond respond) override;

private:
    // A post of the callers' protocol: checked, then stored through the writer or read.
    void callerPost(protocol::Endpoint endpoint, const Request& request, Respond& respond);
    // A request of a hall's players, path without the hall's /h/{short}.
    void playersRequest(const std::shared_ptr<const HallEntry>& hall, const std::string& path, const Request& request,
                        Respond& respond);
    void playerRecords(const GameKey& game, Respond& respond);
    void gameState(const GameKey& game, Respond& respond);
    void health(Respond& respond);
    // The hall whose secret the post carries where place says (a secret anywhere else counts for
    // nothing), or the refusal to send.
    std::variant<std::shared_ptr<const HallEntry>, Reply> hallOfSecret(protocol::SecretPlace place,
                                                                       const FormFields& form, const Request& request);

    const SecretCheck& secret_;
    const HallRegistry& halls_;
    WrongSecretPenalty& penalty_;
    GameStore& store_;
    ReadPool& reads_;
    GroupCommitWriter& writer_;
    PlayersApi& players_;
    const SiteFiles& site_;
    ServerEnv env_;
    std::unique_ptr<RoundsApi> rounds_;
};

}  // namespace banko::server
