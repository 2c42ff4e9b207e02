// A card's serial as the caller types it, read the way the players' page reads it.
#pragma once

#include <string>
#include <string_view>

#include "cards/Card.h"

namespace banko {

struct TypedSerial {
    enum class Kind {
        Malformed,   // not a serial's shape: empty, too long, letters
        NoSuchCard,  // a serial's shape, but no strip or no place in one that a card has
        Card,
    };
    Kind kind = Kind::Malformed;
    cards::Serial serial;  // for Card
    std::string shown;     // "SSSS-C" for NoSuchCard and Card; empty for Malformed
};

// Blanks are left out; then one to four digits of the strip, a dash or none, and the card's
// digit: "0012-3", "12-3" and "00123" are all card 0012-3.
TypedSerial readTypedSerial(std::string_view typed);

}  // namespace banko
