// The shared request format of the game server's form posts.
#include "caller/serverlink/RecordPost.h"

#include <utility>

namespace banko {

std::string gameServerUrl(const ServerConfig& config, const std::string& file) {
    return config.serverBaseUrl + "/Kuglesalen/Spille/" + file;
}

HttpRequest makeFormPost(std::string url, const FormFields& fields) {
    HttpRequest request;
    request.url = std::move(url);
    request.method = "POST";
    request.headers.emplace_back("Content-Type", kFormContentType);
    request.body = formBody(fields);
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
