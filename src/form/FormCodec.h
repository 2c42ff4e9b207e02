// Form bodies as browsers send them (application/x-www-form-urlencoded): the one encoder and
// decoder of the caller, the game server and their tests, so that no text can break out of its field.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace banko {

using FormFields = std::vector<std::pair<std::string, std::string>>;

inline constexpr const char* kFormContentType = "application/x-www-form-urlencoded";

// One name or value: a blank becomes "+", ASCII letters, digits and "*-._" stay, every other
// byte becomes "%XX" in upper-case hex.
std::string formEncode(std::string_view text);

// The fields joined as name=value with "&", each name and value encoded.
std::string formBody(const FormFields& fields);

// Reverses formEncode for one name or value: "+" is a blank, "%XX" a byte; a "%" that is not
// followed by two hex digits stays as it is.
std::string formDecode(std::string_view text);

// Splits a body into its fields as a form parser does: empty pieces are skipped, a piece
// without "=" is a name with an empty value.
FormFields parseFormBody(std::string_view body);

}  // namespace banko
