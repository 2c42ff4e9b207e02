// The halls a server serves, held in memory: a caller's secret or a players' address to its hall.
#include "server/guard/HallRegistry.h"

#include "server/game/HallCards.h"
#include "server/guard/HallSecret.h"

namespace banko::server {

// Builds a complete new snapshot and publishes it with one atomic store, so readers see all old or
// all new halls. Entries already handed out stay alive through their shared_ptr. A repeated secret
// hash or short name keeps the later hall.
std::vector<std::string> HallRegistry::replace(const std::vector<Hall>& halls) {
    auto next = std::make_shared<Snapshot>();
    std::vector<std::string> withoutCards;
    for (const Hall& hall : halls) {
        auto entry = std::make_shared<HallEntry>();
        entry->id = hall.id;
        entry->shortName = hall.shortName;
        entry->language = hall.language;
        if (hall.cardKey) {
            entry->cards = HallCards::create(*hall.cardKey);
            // When HallCards::create gives null, the hall keeps no cards and its short name is
            // reported.
            if (!entry->cards) withoutCards.push_back(hall.shortName);
        }
        next->bySecretHash[hall.secretHash] = {hall.secretHash, entry};
        next->byShortName[hall.shortName] = entry;
    }
    snapshot_.store(std::move(next));
    return withoutCards;
}

std::shared_ptr<const HallEntry> HallRegistry::bySecret(std::string_view secret) const {
    auto halls = snapshot_.load();
    // With no halls, it skips the hashing.
    if (halls->bySecretHash.empty()) return nullptr;
    const std::string hash = hallSecretHash(secret);
    auto it = halls->bySecretHash.find(hash);
    // The map finds the hash, and sameSecretHash then compares the stored hash with it in constant
    // time.
    if (it == halls->bySecretHash.end() || !sameSecretHash(it->second.first, hash)) return nullptr;
    return it->second.second;
}

std::shared_ptr<const HallEntry> HallRegistry::byShortName(std::string_view shortName) const {
    auto halls = snapshot_.load();
    auto it = halls->byShortName.find(shortName);
    return it == halls->byShortName.end() ? nullptr : it->second;
}

std::size_t HallRegistry::size() const { return snapshot_.load()->byShortName.size(); }

}  // namespace banko::server
