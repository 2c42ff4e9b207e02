// The hall's cards as the server checks them: a card's rows by its serial and check code.
#include "server/game/HallCards.h"

namespace banko::server {

std::unique_ptr<HallCards> HallCards::create(const cards::CardKey& key) {
    auto lookup = cards::CardLookup::create(key);
    if (!lookup) return nullptr;
    return std::unique_ptr<HallCards>(new HallCards(std::move(lookup)));
}

std::optional<cards::CardRows> HallCards::rows(const cards::Serial& serial, std::string_view code) const {
    std::lock_guard lock(mutex_);
    auto card = lookup_->find(serial, code);
    if (!card) return std::nullopt;
    return cards::rowsOf(*card);
}

}  // namespace banko::server
