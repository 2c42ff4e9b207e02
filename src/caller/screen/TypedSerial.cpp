// Reading a typed serial.
#include "caller/screen/TypedSerial.h"

namespace banko {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

TypedSerial readTypedSerial(std::string_view typed) {
    std::string compact;
    for (const char c : typed) {
        if (c == ' ' || c == '\t') continue;
        // Longer than any serial: a paste of something else, refused before it is looked at.
        if (compact.size() == 6) return {};
        compact += c;
    }
    if (compact.size() < 2 || !isDigit(compact.back())) return {};
    std::string_view strip(compact);
    strip.remove_suffix(1);
    if (strip.back() == '-') strip.remove_suffix(1);
    if (strip.empty() || strip.size() > 4) return {};
    cards::Serial serial{0, compact.back() - '0'};
    for (const char c : strip) {
        if (!isDigit(c)) return {};
        serial.strip = serial.strip * 10 + (c - '0');
    }
    TypedSerial read;
    read.shown = cards::formatSerial(serial);
    const std::optional<cards::Serial> known = cards::parseSerial(read.shown);
    read.kind = known ? TypedSerial::Kind::Card : TypedSerial::Kind::NoSuchCard;
    if (known) read.serial = *known;
    return read;
}

}  // namespace banko
