// Checks on the values that clients send: game numbers, called numbers, texts, player names.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "protocol/FieldRules.h"

namespace banko::server {

// The callers' fields are checked as their protocol says.
using protocol::calledNumber;
using protocol::isGameNumber;
using protocol::isLastNumber;
using protocol::isValidUtf8;

// The trimmed name for a claim, or nothing when it is not 1-40 characters of printable
// UTF-8 with at least one visible character. Format and direction characters (U+202E,
// U+200B and the like) are refused, and so are '&', '=', '%' and '+': the caller copies
// the name unescaped into its own form posts, where they would split or alter its fields.
// The middle dot and its look-alikes (U+00B7, U+2022, U+30FB, ...) are refused too: they
// part the name from the server's verdict in the record.
std::optional<std::string> claimName(std::string_view raw);

}  // namespace banko::server
