// The halls a server serves, held in memory: a caller's secret or a players' address to its hall.
#pragma once

#include "server/game/ClaimVerdict.h"
#include "server/game/GameKey.h"
#include "server/game/Hall.h"

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace banko::server {

class HallCards;

// What a request of a hall needs to know of it.
struct HallEntry {
    HallId id = kDefaultHall;
    std::string shortName;  // empty for the default hall
    std::shared_ptr<const HallCards> cards;  // null: the hall has no card key
    HallLanguage language = HallLanguage::danish;

    // Where its players' addresses begin: "" for the default hall, "/h/kuglesalen" for another.
    std::string addressPrefix() const { return shortName.empty() ? std::string() : "/h/" + shortName; }
};

// Thread-safe. Choosing a hall asks no database: the halls are replaced as a whole when the store
// says they changed, and a request holds the entry it was given for as long as it needs it.
class HallRegistry {
public:
    // Holds halls in place of those held before; a hall whose card key cannot be used gets none,
    // and its short name is returned so that it can be told.
    std::vector<std::string> replace(const std::vector<Hall>& halls);

    // The hall whose secret this is, or null. The secret is hashed (hallSecretHash) and its hash
    // looked up, then compared again in constant time.
    std::shared_ptr<const HallEntry> bySecret(std::string_view secret) const;
    // The hall of this short name, or null.
    std::shared_ptr<const HallEntry> byShortName(std::string_view shortName) const;

    std::size_t size() const;

private:
    struct Snapshot {
        std::unordered_map<std::string, std::pair<std::string, std::shared_ptr<const HallEntry>>> bySecretHash;
        std::map<std::string, std::shared_ptr<const HallEntry>, std::less<>> byShortName;
    };
    // Read by every post of a hall's caller: no lock that the I/O threads would queue on.
    std::atomic<std::shared_ptr<const Snapshot>> snapshot_{std::make_shared<const Snapshot>()};
};

}  // namespace banko::server
