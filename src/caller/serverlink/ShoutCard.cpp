// Finding the serial in a claim's record text.
#include "caller/serverlink/ShoutCard.h"

#include <string_view>
#include <vector>

#include "cards/Card.h"

namespace banko {

std::string cardSerialOfShout(const std::string& message) {
    constexpr std::string_view separator = " \u00b7 ";
    std::vector<std::string_view> parts;
    std::string_view rest(message);
    for (size_t at = rest.find(separator); at != std::string_view::npos; at = rest.find(separator)) {
        parts.push_back(rest.substr(0, at));
        rest.remove_prefix(at + separator.size());
    }
    parts.push_back(rest);
    // The server's own parts come last, so a name with dots of its own cannot put a card in front.
    if (parts.size() < 3) return {};
    const std::string_view serial = parts[parts.size() - 2];
    return cards::parseSerial(serial) ? std::string(serial) : std::string();
}

}  // namespace banko
