// The card check panel's digit pad: the one table that the pad's buttons and the typing of a
// serial read. A serial needs no dash on the pad: "00123" and "12-3" are both card 0012-3.
#pragma once

#include <array>

#include "caller/screen/ViewTags.h"

namespace banko {

struct PadDigit {
    tag::ButtonTag tag;
    char digit;         // what it types, and its key
    const char* image;  // the digit on the pad's tile
};

// In the pad's order: 1 to 6 above, then 7, 8, 9 and 0 below, beside the delete and look-up keys.
inline constexpr std::array<PadDigit, 10> padDigits = {{
    {tag::padDigit1, '1', "key1"},
    {tag::padDigit2, '2', "key2"},
    {tag::padDigit3, '3', "key3"},
    {tag::padDigit4, '4', "key4"},
    {tag::padDigit5, '5', "key5"},
    {tag::padDigit6, '6', "key6"},
    {tag::padDigit7, '7', "key7"},
    {tag::padDigit8, '8', "key8"},
    {tag::padDigit9, '9', "key9"},
    {tag::padDigit0, '0', "key0"},
}};

// The digit whose button has this tag, or null.
constexpr const PadDigit* padDigitWithTag(int tag) {
    for (const PadDigit& digit : padDigits) {
        if (digit.tag == tag) return &digit;
    }
    return nullptr;
}

}  // namespace banko
