// The checks on the values of the callers' posts: game numbers, last numbers, UTF-8 text.
#include "protocol/FieldRules.h"

#include <algorithm>

namespace banko::protocol {

bool isGameNumber(std::string_view text) {
    return text.size() == 6 && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::optional<int> calledNumber(std::string_view text) {
    // At most two characters, and the first must be 1-9, which rules out leading zeros and "00".
    // For example, "7" gives 7 and "07" gives nothing; "91" passes the digit checks but fails the
    // range test.
    if (text.empty() || text.size() > 2 || text[0] < '1' || text[0] > '9') return std::nullopt;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value > 90) return std::nullopt;
    return value;
}

// The empty text and "00" are valid but name no number.
bool isLastNumber(std::string_view text) { return text.empty() || text == "00" || calledNumber(text).has_value(); }

std::size_t utf8SequenceAt(std::string_view text, std::size_t at, char32_t& codePoint) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char first = byte(at);
    std::size_t length;
    // Bytes below 0x80 are one-byte sequences.
    if (first < 0x80) {
        codePoint = first;
        return 1;
    }
    // The lead byte's high bits give the length, and its low bits begin the code point: 110xxxxx
    // is two bytes, 1110xxxx three, 11110xxx four. A lone continuation byte, or 0xF8 and above,
    // gives 0.
    if ((first & 0xE0) == 0xC0) {
        length = 2;
        codePoint = first & 0x1F;
    } else if ((first & 0xF0) == 0xE0) {
        length = 3;
        codePoint = first & 0x0F;
    } else if ((first & 0xF8) == 0xF0) {
        length = 4;
        codePoint = first & 0x07;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is invalid.
    if (at + length > text.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        // Each continuation byte must be 10xxxxxx and adds six bits. For example, C3 A6 gives
        // (0x03<<6)|0x26 = 0xE6.
        if ((byte(at + k) & 0xC0) != 0x80) return 0;
        codePoint = (codePoint << 6) | (byte(at + k) & 0x3F);
    }
    // `smallest[length]` is the least code point that needs that many bytes. Anything below it is
    // an overlong form, e.g. C0 80 for zero.
    static constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (codePoint < smallest[length] || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) return 0;
    return length;
}

bool isValidUtf8(std::string_view text) {
    char32_t codePoint;
    // Steps by each sequence's length; one invalid sequence fails the whole text.
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = utf8SequenceAt(text, i, codePoint);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

}  // namespace banko::protocol
