// A hall that shares the server with others: its name in addresses, its secret's hash, its card key.
#pragma once

#include "cards/CardKey.h"
#include "server/game/ClaimVerdict.h"
#include "server/game/GameKey.h"

#include <optional>
#include <string>
#include <string_view>

namespace banko::server {

struct Hall {
    HallId id = kDefaultHall;
    std::string shortName;    // [a-z0-9-]{2,32}: its players' addresses are /h/{shortName}/...
    std::string displayName;  // "Kuglesalen"
    std::string secretHash;   // hallSecretHash() of its callers' secret; the secret is never kept
    std::optional<cards::CardKey> cardKey;  // for its card lookups, claims and card check; never printed
    HallLanguage language = HallLanguage::danish;  // of its verdicts
};

// True for a short name that may stand in an address: 2 to 32 of a-z, 0-9 and '-'.
inline bool isHallShortName(std::string_view name) {
    if (name.size() < 2 || name.size() > 32) return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')) return false;
    return true;
}

}  // namespace banko::server
