// The players' side's settings: the hall's card key, the language of the verdicts, the players' address.
#include "server/PlayersOptions.h"

#include <cstdlib>

namespace banko::server {
namespace {

// http(s)://host[:port] with nothing after the host but an optional "/": the QR code appends
// "/?game=N". Letters, digits, '.', '-' and a bracketed IPv6 literal only, so nothing a client
// could misread ends up in the code.
bool isPublicUrl(const std::string& url) {
    std::string rest;
    if (url.starts_with("https://")) rest = url.substr(8);
    else if (url.starts_with("http://")) rest = url.substr(7);
    else return false;
    if (rest.ends_with('/')) rest.pop_back();
    if (rest.empty() || rest.size() > 253) return false;
    return rest.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-:[]") ==
           std::string::npos;
}

}  // namespace

bool isPlayersOption(const std::string& name) {
    return name == "--card-key-file" || name == "--lang" || name == "--public-url";
}

std::string takePlayersOption(const std::string& name, const std::string& value, PlayersOptions& options) {
    if (name == "--card-key-file") {
        options.cardKeyFile = value;
    } else if (name == "--lang") {
        auto language = hallLanguageFromCode(value);
        if (!language) return "--lang wants da, nb or en";
        options.language = *language;
    } else if (name == "--public-url") {
        if (!isPublicUrl(value)) return "--public-url wants http://HOST[:PORT] or https://HOST[:PORT], got " + value;
        options.publicUrl = value.ends_with('/') ? value.substr(0, value.size() - 1) : value;
    }
    return {};
}

std::string loadCardKey(PlayersOptions& options) {
    const char* environmentKey = std::getenv(cards::kKeyEnvironmentVariable);
    if (options.cardKeyFile.empty() && environmentKey == nullptr) return {};
    Expected<cards::FoundKey> key = cards::resolveKey(options.cardKeyFile, environmentKey);
    if (!key) return key.error();
    options.cardKey = std::move(key->key);
    options.cardKeyWarning = key->warning;
    return {};
}

std::string playersUsage() {
    return "  --card-key-file FILE   the hall's card key, as banko-cards uses it (else BANKO_CARD_KEY;\n"
           "                         without one, players cannot add cards by serial and code)\n"
           "  --lang da|nb|en        the language of a claim's verdict in the caller's record (default da)\n"
           "  --public-url URL       the players' address for the big screen's QR code, e.g.\n"
           "                         https://banko.hall.example (default: from the request's Host)\n";
}

}  // namespace banko::server
