// Checks on the values that clients send: game numbers, called numbers, texts, player names.
#include "server/game/Validation.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace banko::server {

namespace {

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

std::optional<std::string> claimName(std::string_view raw) {
    while (!raw.empty() && isBlank(raw.front())) raw.remove_prefix(1);
    while (!raw.empty() && isBlank(raw.back())) raw.remove_suffix(1);
    std::size_t characters = 0;
    bool visible = false;
    char32_t cp;
    for (std::size_t i = 0; i < raw.size();) {
        std::size_t n = protocol::utf8SequenceAt(raw, i, cp);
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
