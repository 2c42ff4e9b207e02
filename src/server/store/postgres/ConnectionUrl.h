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

// A message of libpq's about `url`, with the URL's secrets hidden. libpq quotes the parts of a URL
// it cannot read, a password among them ('invalid percent-encoded token: "s3cret%zz"'). So when
// the URL holds a secret (or is no postgresql:// URL), each quoted part of the message that comes
// from the URL becomes "***", and so does each secret wherever it appears, as written and as
// percent-decoded. A message about a URL without secrets comes back whole.
std::string redactedMessage(std::string_view message, std::string_view url);

}  // namespace banko::server::postgres
