// Where the game server and the hall's site are, and the secret shared with the server:
// build defaults, command-line overrides, and the secret from the environment or a file.
#pragma once

#include <optional>
#include <string>

#include "base/Expected.h"
#include "caller/serverlink/ServerConfig.h"

namespace banko {

// The secret the game server ships with; a hall that changed it on its server passes its own
// through BANKO_SECRET or a secret file.
inline constexpr const char* kDefaultSecretWord = "83kwzt5hn6";

// What the command line may say; each option left out keeps its default.
struct ServerOptions {
    std::optional<std::string> serverUrl;   // overrides the build's BANKO_SERVER_URL
    std::optional<std::string> siteUrl;     // overrides the build's BANKO_SITE_URL
    std::optional<std::string> secretFile;  // a file whose contents are the secret
};

// Builds the config, or tells why none could be made (never with the secret). The secret comes from `environmentSecret`
// (the value of BANKO_SECRET) when it is set, else from the options' secret file (one trailing line end is dropped),
// else the default. An empty secret, an unreadable or empty file, or an empty address is an
// error, never a quiet fallback to the default.
Expected<ServerConfig> makeServerConfig(const ServerOptions& options,
                                        const std::optional<std::string>& environmentSecret);

// The value of BANKO_SECRET, or none when it is not set.
std::optional<std::string> secretFromEnvironment();

}  // namespace banko
