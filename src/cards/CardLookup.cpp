// Card lookup by serial and check code.
#include "cards/CardLookup.h"

namespace banko::cards {

// Both parts key their own HMAC with the same key; if either cannot, no lookup is made, so every
// constructed CardLookup holds both.
std::unique_ptr<CardLookup> CardLookup::create(const CardKey& key) {
    auto generator = StripGenerator::create(key);
    auto codes = CheckCodes::create(key);
    if (!generator || !codes) return nullptr;
    return std::unique_ptr<CardLookup>(new CardLookup(std::move(generator), std::move(codes)));
}

std::optional<Card> CardLookup::find(std::string_view serial, std::string_view code) const {
    const std::optional<Serial> parsed = parseSerial(serial);
    if (!parsed) return std::nullopt;
    return find(*parsed, code);
}

std::optional<Card> CardLookup::find(const Serial& serial, std::string_view code) const {
    // The code is compared first, so a strip is generated only for a serial whose code matched.
    if (!codes_->matches(serial, code)) return std::nullopt;
    return generator_->card(serial);
}

}  // namespace banko::cards
