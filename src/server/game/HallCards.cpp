// The hall's cards as the server checks them: a card's rows by its serial, with or without its code.
#include "server/game/HallCards.h"

namespace banko::server {

std::unique_ptr<HallCards> HallCards::create(const cards::CardKey& key) {
    auto lookup = cards::CardLookup::create(key);
    auto generator = cards::StripGenerator::create(key);
    if (!lookup || !generator) return nullptr;
    return std::unique_ptr<HallCards>(new HallCards(std::move(lookup), std::move(generator)));
}

std::optional<cards::CardRows> HallCards::rows(const cards::Serial& serial, std::string_view code) const {
    std::lock_guard lock(mutex_);
    auto card = lookup_->find(serial, code);
    if (!card) return std::nullopt;
    return cards::rowsOf(*card);
}

cards::CardRows HallCards::rows(const cards::Serial& serial) const {
    std::lock_guard lock(mutex_);
    return cards::rowsOf(generator_->card(serial));
}

}  // namespace banko::server
