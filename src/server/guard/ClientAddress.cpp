// Client addresses as the limits see them: IP literals only, IPv4-mapped IPv6 as IPv4, IPv6 by /64.
#include "server/guard/ClientAddress.h"

#include <arpa/inet.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace banko::server {
namespace {

struct Parsed {
    bool v6 = false;
    std::array<unsigned char, 16> bytes{};  // IPv4 in the first four
};

std::optional<Parsed> parse(std::string_view text) {
    text = text.substr(0, text.find('%'));
    if (text.empty() || text.size() >= INET6_ADDRSTRLEN) return std::nullopt;
    std::string terminated(text);
    Parsed p;
    if (inet_pton(AF_INET, terminated.c_str(), p.bytes.data()) == 1) return p;
    if (inet_pton(AF_INET6, terminated.c_str(), p.bytes.data()) != 1) return std::nullopt;
    static constexpr unsigned char mappedPrefix[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
    if (std::memcmp(p.bytes.data(), mappedPrefix, sizeof mappedPrefix) == 0) {
        std::copy_n(p.bytes.begin() + 12, 4, p.bytes.begin());
        return p;
    }
    p.v6 = true;
    return p;
}

std::string format(const Parsed& p) {
    char out[INET6_ADDRSTRLEN] = {};
    // The buffer starts zeroed, so if inet_ntop writes nothing the result is an empty string.
    inet_ntop(p.v6 ? AF_INET6 : AF_INET, p.bytes.data(), out, sizeof out);
    return out;
}

}  // namespace

std::optional<std::string> canonicalAddress(std::string_view text) {
    auto parsed = parse(text);
    if (!parsed) return std::nullopt;
    return format(*parsed);
}

bool isLoopbackAddress(std::string_view text) {
    auto parsed = parse(text);
    if (!parsed) return false;
    if (!parsed->v6) return parsed->bytes[0] == 127;
    static constexpr std::array<unsigned char, 16> one{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    return parsed->bytes == one;
}

std::string limitKey(std::string_view address) {
    // The common case, and already canonical: an IPv4 address is its own key.
    if (address.find(':') == std::string_view::npos) return std::string(address);
    // Text with a colon that does not parse stays its own key.
    auto parsed = parse(address);
    if (!parsed) return std::string(address);
    if (!parsed->v6) return format(*parsed);
    // Zeroing the last eight bytes keeps only the /64 prefix: "2001:db8::1" gives "2001:db8::" and
    // the key "2001:db8::/64".
    std::fill(parsed->bytes.begin() + 8, parsed->bytes.end(), 0);
    return format(*parsed) + "/64";
}

}  // namespace banko::server
