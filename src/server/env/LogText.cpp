// Makes outside text safe to put in a log line.
#include "server/env/LogText.h"

namespace banko::server {
namespace {

constexpr std::string_view cutMark = "...";

}  // namespace

// The escaped length is counted first, so whether to cut is known before any output. Each escaped
// byte takes four bytes: "\x" and two hex digits. With maxBytes 10 and "abcdefghijkl" (12 bytes),
// room is 7 and the result is "abcdefg...".
std::string escapeForLog(std::string_view text, std::size_t maxBytes) {
    static const char hex[] = "0123456789abcdef";
    auto escaped = [](unsigned char c) { return c < 0x20 || c >= 0x7F || c == '"' || c == '\\'; };
    std::size_t fullLength = 0;
    for (unsigned char c : text) fullLength += escaped(c) ? 4 : 1;
    bool cut = fullLength > maxBytes;
    // When maxBytes is 3 or less, room is 0 and the result is just the cut mark.
    std::size_t room = cut ? (maxBytes > cutMark.size() ? maxBytes - cutMark.size() : 0) : fullLength;
    std::string out;
    out.reserve(room + cutMark.size());
    for (unsigned char c : text) {
        // Output stops at the first byte that no longer fits, so an escape is never split.
        if (out.size() + (escaped(c) ? 4 : 1) > room) break;
        if (escaped(c)) {
            out += "\\x";
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
    if (cut) out += cutMark;
    return out;
}

}  // namespace banko::server
