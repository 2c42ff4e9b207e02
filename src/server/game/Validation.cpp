// Checks on the values that clients send: game numbers, called numbers, texts, player names.
#include "server/game/Validation.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace banko::server {

bool isGameNumber(std::string_view text) {
    return text.size() == 6 && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::optional<int> calledNumber(std::string_view text) {
    if (text.empty() || text.size() > 2 || text[0] < '1' || text[0] > '9') return std::nullopt;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value > 90) return std::nullopt;
    return value;
}

bool isLastNumber(std::string_view text) {
    return text.empty() || text == "00" || calledNumber(text).has_value();
}

namespace {

// Decodes one UTF-8 sequence at text[i]; returns its length or 0 when it is not valid
// (overlong forms, surrogates and values above U+10FFFF included).
std::size_t sequenceAt(std::string_view text, std::size_t i, char32_t& cp) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char b0 = byte(i);
    std::size_t length;
    if (b0 < 0x80) { cp = b0; return 1; }
    if ((b0 & 0xE0) == 0xC0) { length = 2; cp = b0 & 0x1F; }
    else if ((b0 & 0xF0) == 0xE0) { length = 3; cp = b0 & 0x0F; }
    else if ((b0 & 0xF8) == 0xF0) { length = 4; cp = b0 & 0x07; }
    else return 0;
    if (i + length > text.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    static constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < smallest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return length;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

struct Range {
    char32_t first, last;
};

template <std::size_t N>
bool inAny(char32_t cp, const Range (&ranges)[N]) {
    return std::any_of(std::begin(ranges), std::end(ranges), [cp](Range r) { return cp >= r.first && cp <= r.last; });
}

// Characters that steer or hide text rather than show it: the format characters (Unicode
// category Cf, direction overrides and zero-width ones among them), line and paragraph
// separators, and noncharacters. A name holding one could reverse or mask what the hall sees.
constexpr Range hiddenOrSteering[] = {
    {0x00AD, 0x00AD},   {0x0600, 0x0605},   {0x061C, 0x061C},   {0x06DD, 0x06DD},   {0x070F, 0x070F},
    {0x0890, 0x0891},   {0x08E2, 0x08E2},   {0x180E, 0x180E},   {0x200B, 0x200F},   {0x2028, 0x202E},
    {0x2060, 0x2064},   {0x2066, 0x206F},   {0xFDD0, 0xFDEF},   {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFB},
    {0xFFFE, 0xFFFF},   {0x110BD, 0x110BD}, {0x110CD, 0x110CD}, {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3},
    {0x1D173, 0x1D17A}, {0xE0001, 0xE0001}, {0xE0020, 0xE007F},
};

// Characters that leave no mark of their own: spaces, fillers that render blank, combining
// marks and variation selectors. A name needs at least one character outside these.
constexpr Range invisible[] = {
    {0x0020, 0x0020}, {0x00A0, 0x00A0}, {0x0300, 0x036F}, {0x115F, 0x1160}, {0x1680, 0x1680},
    {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF}, {0x2000, 0x200A}, {0x202F, 0x202F}, {0x205F, 0x205F},
    {0x20D0, 0x20FF}, {0x2800, 0x2800}, {0x3000, 0x3000}, {0x3164, 0x3164}, {0xFE00, 0xFE0F},
    {0xFE20, 0xFE2F}, {0xFFA0, 0xFFA0}, {0xE0100, 0xE01EF},
};

// The middle dot that parts a record's name from the server's verdict ("Anna · 0012-3 · 1 række"),
// and the dots that look like it. A name holding one could pass for a verdict the server made.
constexpr Range verdictSeparators[] = {
    {0x00B7, 0x00B7}, {0x0387, 0x0387}, {0x2022, 0x2022}, {0x2027, 0x2027}, {0x2219, 0x2219},
    {0x22C5, 0x22C5}, {0x2E31, 0x2E31}, {0x30FB, 0x30FB}, {0xA78F, 0xA78F}, {0xFF65, 0xFF65},
};

}  // namespace

bool isValidUtf8(std::string_view text) {
    char32_t cp;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t n = sequenceAt(text, i, cp);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

std::optional<std::string> claimName(std::string_view raw) {
    while (!raw.empty() && isBlank(raw.front())) raw.remove_prefix(1);
    while (!raw.empty() && isBlank(raw.back())) raw.remove_suffix(1);
    std::size_t characters = 0;
    bool visible = false;
    char32_t cp;
    for (std::size_t i = 0; i < raw.size();) {
        std::size_t n = sequenceAt(raw, i, cp);
        if (n == 0) return std::nullopt;
        if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) return std::nullopt;
        if (cp == '&' || cp == '=' || cp == '%' || cp == '+') return std::nullopt;
        if (inAny(cp, hiddenOrSteering) || inAny(cp, verdictSeparators)) return std::nullopt;
        visible = visible || !inAny(cp, invisible);
        ++characters;
        i += n;
    }
    if (!visible || characters > 40) return std::nullopt;
    return std::string(raw);
}

}  // namespace banko::server
