// Decodes application/x-www-form-urlencoded bodies into named fields.
#pragma once

#include <optional>
#include <string_view>

#include "protocol/PostCodec.h"

namespace banko::server {

// The fields by name, as the callers' protocol reads them.
using FormFields = protocol::FieldMap;

// Decodes "a=1&b=2". '+' is a blank and "%XX" a byte; a '%' not followed by two hex digits
// stays as it is, so a client that sends its texts unescaped still reads right as long as
// they hold no '&', '=', '%' or '+'. Returns nothing when a name occurs twice, because
// then it is unclear which value the sender meant.
std::optional<FormFields> decodeForm(std::string_view body);

}  // namespace banko::server
