// Checking the players' address and making a card's address from it.
#include "cards/CardAddress.h"

namespace banko::cards {

namespace {

bool isAlphanumeric(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

bool isHostCharacter(char c) { return isAlphanumeric(c) || c == '-' || c == '.'; }

bool isPathCharacter(char c) { return isAlphanumeric(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '/'; }

}  // namespace

Expected<std::string> playersUrlOf(std::string_view given) {
    const auto refuse = [&](const std::string& why) {
        return unexpected("--players-url wants the players' page, e.g. https://banko.hall.example: " + why);
    };
    std::string_view rest = given;
    if (rest.starts_with("https://")) {
        rest.remove_prefix(8);
    } else if (rest.starts_with("http://")) {
        rest.remove_prefix(7);
    } else {
        return refuse("it must start with http:// or https://");
    }
    const bool ipv6 = rest.starts_with('[');
    const size_t bracket = rest.find(']');
    if (ipv6 && bracket == std::string_view::npos) return refuse("its IPv6 address has no closing ]");
    // A plain host runs up to the first ':' or '/', or to the end when neither appears. An IPv6
    // host keeps both brackets, so "[::1]:8080/x" gives "[::1]".
    const std::string_view host = rest.substr(0, ipv6 ? bracket + 1 : rest.find_first_of(":/"));
    // For IPv6, three characters means at least one character between the brackets.
    if (host.size() < (ipv6 ? 3u : 1u)) return refuse("it has no host");
    for (const char c : ipv6 ? host.substr(1, host.size() - 2) : host) {
        if (ipv6 ? !(isAlphanumeric(c) || c == ':' || c == '.') : !isHostCharacter(c))
            return refuse("its host has a character a host cannot have");
    }
    rest.remove_prefix(host.size());
    if (rest.starts_with(':')) {
        const size_t portEnd = rest.find('/');
        // The port runs from after the colon up to the slash, or to the end. ":8080/banko" gives
        // "8080", and removing it with its colon leaves "/banko".
        const std::string_view port = rest.substr(1, portEnd == std::string_view::npos ? portEnd : portEnd - 1);
        if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string_view::npos)
            return refuse("its port is not a number");
        rest.remove_prefix(port.size() + 1);
    }
    // What is left is empty or a path. A '?' or '#' fails here, since neither is a path character.
    for (const char c : rest) {
        if (!isPathCharacter(c)) return refuse("only a plain path may follow the host, no ? or #");
    }
    std::string url(given);
    if (url.ends_with('/')) url.pop_back();
    if (url.size() > kLongestPlayersUrl) {
        return refuse("it is longer than " + std::to_string(kLongestPlayersUrl) +
                      " characters, too long for the code on a card");
    }
    return url;
}

std::string cardAddress(const std::string& base, const Serial& serial, std::string_view code) {
    // Nothing is escaped here. The parts are joined as they are, which rests on the precondition's
    // character sets.
    return base + "/?card=" + formatSerial(serial) + "&code=" + std::string(code);
}

}  // namespace banko::cards
