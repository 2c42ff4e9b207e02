// Decodes application/x-www-form-urlencoded bodies into named fields.
#include "server/FormBody.h"

namespace banko::server {
namespace {

// Returns -1 for a non-hex character, so the caller can refuse the escape.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string unescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // In form encoding, '+' stands for a space.
        if (c == '+') {
            out.push_back(' ');
        } else if (c == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            out.push_back(static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2])));
            i += 2;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

}  // namespace

std::optional<FormFields> decodeForm(std::string_view body) {
    FormFields fields;
    while (!body.empty()) {
        auto amp = body.find('&');
        std::string_view pair = body.substr(0, amp);
        // When there is no further '&', the rest of the body is the last pair.
        body = amp == std::string_view::npos ? std::string_view{} : body.substr(amp + 1);
        // Empty pairs, as in "a=1&&b=2" or after a trailing '&', are skipped.
        if (pair.empty()) continue;
        auto eq = pair.find('=');
        std::string name = unescape(pair.substr(0, eq));
        // A pair without '=' gets an empty value: "flag" gives {"flag", ""}.
        std::string value = eq == std::string_view::npos ? std::string{} : unescape(pair.substr(eq + 1));
        // Names are compared after decoding, so "a=1&%61=2" repeats "a" and refuses the whole
        // body.
        if (!fields.emplace(std::move(name), std::move(value)).second) return std::nullopt;
    }
    return fields;
}

}  // namespace banko::server
