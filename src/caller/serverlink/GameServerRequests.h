// The game server's requests as form posts, and how a record post's reply is judged: the edge
// at which typed records become form fields.
#pragma once

#include <string>

#include "caller/serverlink/GameRecord.h"
#include "caller/serverlink/ServerConfig.h"
#include "platform/Http.h"

namespace banko {

// A write of the record ("BankoWrite.php"): the secret and item1 to item5.
HttpRequest gameRecordWrite(const ServerConfig& config, const GameRecord& record);
// An update of the record ("BankoUpdate.php"): the secret and item1 to item4, which leave out
// the time and carry the message in item4.
HttpRequest gameRecordUpdate(const ServerConfig& config, const GameRecord& record);
// The address that deletes the records of one table.
std::string deletionUrl(const ServerConfig& config, RecordTable table);
// A deletion of the records of a game number in one table: the secret and item3.
HttpRequest gameRecordDeletion(const ServerConfig& config, RecordTable table, const std::string& gameNo);
// The poll for the players' records ("BankoGet.php"): item1 alone, no secret.
HttpRequest playerRecordsPoll(const ServerConfig& config, const std::string& gameNo);

enum class PostOutcome {
    Accepted,  // the reply body is exactly "1"
    Refused,   // an error (with or without a body), or any other body
    NoReply,   // no error and no body: nothing to show
};

PostOutcome judgeRecordPost(const HttpResult& result);

}  // namespace banko
