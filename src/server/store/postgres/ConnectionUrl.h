// Connection URLs: which ones the layer takes, and how they appear in messages.
#pragma once

#include <string>
#include <string_view>

namespace banko::server::postgres {

// True for a URL that starts with postgresql:// or postgres://; a path or a "key=value" string is not one.
bool isPostgresUrl(std::string_view text);

// The URL with its secrets replaced by "***": the password of the user part and the value of any
// parameter whose name holds "password" (password=, sslpassword=). Anything that is not a
// postgresql:// URL comes back whole as "***", since its secrets cannot be told apart. Use it for
// every message and log line that names a connection.
std::string redactedUrl(std::string_view url);

}  // namespace banko::server::postgres
