// The game server's form posts: their addresses, fields and request settings.
#include "caller/serverlink/GameServerRequests.h"

#include <utility>

#include "form/FormCodec.h"
#include "protocol/PostCodec.h"

namespace banko {

protocol::Endpoint deletionEndpoint(RecordTable table) {
    return table == RecordTable::Game ? protocol::Endpoint::deleteGame : protocol::Endpoint::deletePlayers;
}

std::string gameServerUrl(const ServerConfig& config, protocol::Endpoint endpoint) {
    return config.serverBaseUrl + protocol::pathOf(endpoint);
}

// A POST of the fields as a form body, with the protocol's caching and a 60-second timeout.
HttpRequest gameServerPost(const ServerConfig& config, protocol::Endpoint endpoint, const GameRecord& record) {
    HttpRequest request;
    request.url = gameServerUrl(config, endpoint);
    request.method = "POST";
    request.headers.emplace_back("Content-Type", kFormContentType);
    if (protocol::specOf(endpoint).secret == protocol::SecretPlace::headerIfSent)
        request.headers.emplace_back(protocol::kSecretHeader, config.secretWord);
    request.body = formBody(protocol::encode(endpoint, record, config.secretWord));
    request.timeoutSeconds = 60.0;
    request.cachePolicy = CachePolicy::UseProtocolCachePolicy;
    return request;
}

PostOutcome judgeRecordPost(const HttpResult& result) {
    if (result.error) return PostOutcome::Refused;
    if (!result.body) return PostOutcome::NoReply;
    // Byte comparison: a body that is not UTF-8 can never equal "1", so it counts as refused.
    return *result.body == "1" ? PostOutcome::Accepted : PostOutcome::Refused;
}

}  // namespace banko
