// The one request format of every form post to the game server, and how its reply is judged.
#pragma once

#include <string>

#include "caller/app/Services.h"
#include "form/FormCodec.h"
#include "platform/Http.h"

namespace banko {

// The address of a file under the game server's "/Kuglesalen/Spille/".
std::string gameServerUrl(const ServerConfig& config, const std::string& file);

// A POST of the fields as a form body, with the protocol's caching and a 60-second timeout.
HttpRequest makeFormPost(std::string url, const FormFields& fields);

enum class PostOutcome {
    Accepted,  // the reply body is exactly "1"
    Refused,   // an error (with or without a body), or any other body
    NoReply,   // no error and no body: nothing to show
};

PostOutcome judgeRecordPost(const HttpResult& result);

}  // namespace banko
