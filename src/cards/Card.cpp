// Serial text of a card.
#include "cards/Card.h"

#include <cstdio>

namespace banko::cards {

std::string formatSerial(const Serial& serial) {
    char text[16];
    // %04d pads the strip to four digits, so strip 12, card 3 becomes "0012-3". An in-range serial
    // needs six characters and the closing zero, which the 16 bytes hold.
    std::snprintf(text, sizeof text, "%04d-%d", serial.strip, serial.card);
    return text;
}

std::optional<Serial> parseSerial(std::string_view text) {
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    // Only exactly four digits, a dash and one digit get past here. The range check after them
    // refuses "0000-1" and "0012-7".
    if (text.size() != 6 || text[4] != '-') return std::nullopt;
    Serial serial;
    for (int i = 0; i < 4; ++i) {
        if (!digit(text[i])) return std::nullopt;
        serial.strip = serial.strip * 10 + (text[i] - '0');
    }
    if (!digit(text[5])) return std::nullopt;
    serial.card = text[5] - '0';
    if (serial.strip < kFirstStrip || serial.strip > kLastStrip || serial.card < 1 || serial.card > kCardsPerStrip)
        return std::nullopt;
    return serial;
}

}  // namespace banko::cards
