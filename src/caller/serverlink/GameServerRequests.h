// The game server's requests as form posts, and how a record post's reply is judged: the edge
// at which typed records become the protocol's form fields.
#pragma once

#include <string>

#include "caller/serverlink/GameRecord.h"
#include "caller/serverlink/ServerConfig.h"
#include "platform/Http.h"
#include "protocol/Endpoints.h"

namespace banko {

// The endpoint that deletes the records of one table.
protocol::Endpoint deletionEndpoint(RecordTable table);

// The endpoint's address on the configured server.
std::string gameServerUrl(const ServerConfig& config, protocol::Endpoint endpoint);

// A post to the endpoint: the secret when the endpoint needs it (in the form, or for the poll in
// its header), then the record's fields that the endpoint carries, in the protocol's order (an
// update leaves out the time, a deletion and the poll carry only the game number).
HttpRequest gameServerPost(const ServerConfig& config, protocol::Endpoint endpoint, const GameRecord& record);

enum class PostOutcome {
    Accepted,  // the reply body is exactly "1"
    Refused,   // an error (with or without a body), or any other body
    NoReply,   // no error and no body: nothing to show
};

PostOutcome judgeRecordPost(const HttpResult& result);

}  // namespace banko
