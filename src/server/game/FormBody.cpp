// Decodes application/x-www-form-urlencoded bodies into named fields, through the shared codec.
#include "server/game/FormBody.h"

#include <utility>

#include "form/FormCodec.h"

namespace banko::server {

std::optional<FormFields> decodeForm(std::string_view body) {
    FormFields fields;
    for (auto& [name, value] : parseFormBody(body)) {
        if (!fields.emplace(std::move(name), std::move(value)).second) return std::nullopt;
    }
    return fields;
}

}  // namespace banko::server
