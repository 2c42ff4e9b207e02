// The game server's form posts: their addresses, fields and request settings.
#include "caller/serverlink/GameServerRequests.h"

#include <utility>

#include "form/FormCodec.h"

namespace banko {

namespace {

std::string gameServerUrl(const ServerConfig& config, const char* file) {
    return config.serverBaseUrl + "/Kuglesalen/Spille/" + file;
}

// A POST of the fields as a form body, with the protocol's caching and a 60-second timeout.
HttpRequest formPost(std::string url, const FormFields& fields) {
    HttpRequest request;
    request.url = std::move(url);
    request.method = "POST";
    request.headers.emplace_back("Content-Type", kFormContentType);
    request.body = formBody(fields);
    request.timeoutSeconds = 60.0;
    request.cachePolicy = CachePolicy::UseProtocolCachePolicy;
    return request;
}

}  // namespace

HttpRequest gameRecordWrite(const ServerConfig& config, const GameRecord& record) {
    return formPost(gameServerUrl(config, "BankoWrite.php"), {{"secretWord", config.secretWord},
                                                              {"item1", record.status},
                                                              {"item2", record.lastNumber},
                                                              {"item3", record.gameNo},
                                                              {"item4", record.timeText},
                                                              {"item5", record.playerMessage}});
}

HttpRequest gameRecordUpdate(const ServerConfig& config, const GameRecord& record) {
    return formPost(gameServerUrl(config, "BankoUpdate.php"), {{"secretWord", config.secretWord},
                                                               {"item1", record.status},
                                                               {"item2", record.lastNumber},
                                                               {"item3", record.gameNo},
                                                               {"item4", record.playerMessage}});
}

std::string deletionUrl(const ServerConfig& config, RecordTable table) {
    return gameServerUrl(config, table == RecordTable::Game ? "BankoDelete.php" : "BankoDeleteInfo.php");
}

HttpRequest gameRecordDeletion(const ServerConfig& config, RecordTable table, const std::string& gameNo) {
    return formPost(deletionUrl(config, table), {{"secretWord", config.secretWord}, {"item3", gameNo}});
}

HttpRequest playerRecordsPoll(const ServerConfig& config, const std::string& gameNo) {
    return formPost(gameServerUrl(config, "BankoGet.php"), {{"item1", gameNo}});
}

PostOutcome judgeRecordPost(const HttpResult& result) {
    if (result.error) return PostOutcome::Refused;
    if (!result.body) return PostOutcome::NoReply;
    // Byte comparison: a body that is not UTF-8 can never equal "1", so it counts as refused.
    return *result.body == "1" ? PostOutcome::Accepted : PostOutcome::Refused;
}

}  // namespace banko
