// The replies every reading address shares: the methods it takes, and a read the store failed.
#pragma once

#include "server/env/Log.h"
#include "server/http/HttpTypes.h"
#include "server/store/StoreResult.h"

#include <string>
#include <string_view>

namespace banko::server {

// HEAD gets the GET reply; the session leaves out its body.
bool readsOnly(const std::string& method);

// 405 with the methods the address takes in its Allow header.
Reply methodNotAllowed(std::string_view allow);

// 503 for a read the store failed, which goes to the log.
Reply readFailed(const Status& status, Log& log);

}  // namespace banko::server
