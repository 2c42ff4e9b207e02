// Working a card out from the hall's key, and finding the key the caller was given.
#include "caller/cardkey/HallKeyCardSource.h"

#include <utility>

#include "cards/CardRows.h"

namespace banko {

std::unique_ptr<HallKeyCardSource> HallKeyCardSource::create(const cards::CardKey& key) {
    auto generator = cards::StripGenerator::create(key);
    // The constructor is private, so create is the only way to make a source, and no source exists
    // without a generator.
    if (!generator) return nullptr;
    return std::unique_ptr<HallKeyCardSource>(new HallKeyCardSource(std::move(generator)));
}

void HallKeyCardSource::lookUp(const cards::Serial& serial, Answer answer) {
    // The serial is formatted and parsed back. One that does not survive the round trip is
    // answered with NoSuchCard, and no card is worked out for it.
    const std::optional<cards::Serial> known = cards::parseSerial(cards::formatSerial(serial));
    if (!known) {
        answer(Unexpected<CardLookupFailure>{CardLookupFailure::NoSuchCard});
        return;
    }
    answer(cards::rowsOf(generator->card(*known)));
}

Expected<CallerCards> cardsFromKey(const std::optional<std::string>& keyFile, const char* environmentKey) {
    // With neither a key file nor the variable, an empty CallerCards with a null source is
    // returned, not an error.
    if (!keyFile && environmentKey == nullptr) return CallerCards{};
    const Expected<cards::FoundKey> found = cards::resolveKey(keyFile.value_or(""), environmentKey);
    if (!found) return unexpected(found.error());
    std::unique_ptr<CardSource> source = HallKeyCardSource::create(found->key);
    // The key was read, but no generator could be made from it, so this is reported as an error.
    if (!source) return unexpected("OpenSSL cannot provide HMAC-SHA256 for the card key");
    return CallerCards{std::move(source), found->warning};
}

}  // namespace banko
