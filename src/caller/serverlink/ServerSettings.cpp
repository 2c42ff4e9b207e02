// Building the server config from build defaults, options, the environment and a secret file.
#include "caller/serverlink/ServerSettings.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <utility>

#ifndef BANKO_SERVER_URL
#error "BANKO_SERVER_URL must be defined by the build"
#endif
#ifndef BANKO_SITE_URL
#error "BANKO_SITE_URL must be defined by the build"
#endif

namespace banko {

namespace {

// Paths are joined as base + "/Kuglesalen/...", so a base may not end in a slash.
std::string withoutTrailingSlashes(std::string url) {
    while (!url.empty() && url.back() == '/') url.pop_back();
    return url;
}

// The secret file's contents with one trailing line end dropped.
Expected<std::string> readSecretFile(const std::string& path) {
    // The message names only the path, never the contents, and every read failure below shares it.
    const std::string unreadable = "cannot read the secret file " + path;
    std::error_code ec;
    // The non-throwing overload: on an error is_directory is false and the open below decides; a
    // directory is refused here because opening one need not fail.
    if (std::filesystem::is_directory(path, ec)) return unexpected(unreadable);
    std::ifstream in(path, std::ios::binary);
    if (!in) return unexpected(unreadable);
    std::ostringstream contents;
    contents << in.rdbuf();
    // bad() catches a read that failed midway; an empty file reads as an empty string and is
    // caught by the check below.
    if (in.bad()) return unexpected(unreadable);
    std::string secret = contents.str();
    // Only one line end goes: "abc\r\n" becomes "abc", "abc\n\n" becomes "abc\n", and a file
    // holding only "\n" becomes empty.
    if (secret.ends_with("\r\n")) {
        secret.resize(secret.size() - 2);
    } else if (secret.ends_with('\n')) {
        secret.pop_back();
    }
    if (secret.empty()) return unexpected("the secret file " + path + " is empty");
    return secret;
}

}  // namespace

Expected<ServerConfig> makeServerConfig(const ServerOptions& options,
                                        const std::optional<std::string>& environmentSecret) {
    ServerConfig config;
    // An option replaces the build's address before slashes are stripped, so the checks below see
    // the stripped text.
    config.serverBaseUrl = withoutTrailingSlashes(options.serverUrl.value_or(BANKO_SERVER_URL));
    config.siteBaseUrl = withoutTrailingSlashes(options.siteUrl.value_or(BANKO_SITE_URL));
    if (config.serverBaseUrl.empty()) return unexpected("the game server's address is empty");
    if (config.siteBaseUrl.empty()) return unexpected("the hall's site address is empty");

    if (environmentSecret) {
        // The environment wins even when a secret file is also named; set but empty is an error,
        // not a reason to try the file.
        if (environmentSecret->empty()) return unexpected("BANKO_SECRET is set but empty");
        config.secretWord = *environmentSecret;
    } else if (options.secretFile) {
        Expected<std::string> secret = readSecretFile(*options.secretFile);
        if (!secret) return unexpected(secret.error());
        config.secretWord = std::move(*secret);
    } else {
        // Reached only when neither the environment nor the options name a secret.
        config.secretWord = kDefaultSecretWord;
    }
    return config;
}

std::optional<std::string> secretFromEnvironment() {
    const char* value = std::getenv("BANKO_SECRET");
    if (!value) return std::nullopt;
    return std::string(value);
}

}  // namespace banko
