// The checks on the values of the callers' posts: game numbers, last numbers, UTF-8 text.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace banko::protocol {

// Exactly six ASCII digits.
bool isGameNumber(std::string_view text);

// "", "00" (new game) or a number 1-90 written without leading zeros.
bool isLastNumber(std::string_view text);

// The number 1-90 in a valid last-number text, or nothing for "" and "00".
std::optional<int> calledNumber(std::string_view lastNumber);

bool isValidUtf8(std::string_view text);

// Decodes the UTF-8 sequence that starts at text[at] into codePoint; returns its length, or 0 when
// it is not valid (overlong forms, surrogates and values above U+10FFFF included).
// REQUIRES: at < text.size().
std::size_t utf8SequenceAt(std::string_view text, std::size_t at, char32_t& codePoint);

}  // namespace banko::protocol
