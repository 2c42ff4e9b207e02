// The cards of the hall's key, worked out at the caller: a card's numbers follow from its serial
// and the key, as banko-cards printed them, with no server to ask.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "base/Expected.h"
#include "caller/screen/CardSource.h"
#include "cards/CardKey.h"
#include "cards/StripGenerator.h"

namespace banko {

// Main thread only. Answers at once: every serial of a strip 1 to 9999 has its card.
class HallKeyCardSource final : public CardSource {
public:
    // Nothing when OpenSSL cannot provide HMAC-SHA256.
    static std::unique_ptr<HallKeyCardSource> create(const cards::CardKey& key);

    bool isSetUp() const override { return true; }
    void lookUp(const cards::Serial& serial, Answer answer) override;

private:
    explicit HallKeyCardSource(std::unique_ptr<cards::StripGenerator> generator) : generator(std::move(generator)) {}
    std::unique_ptr<cards::StripGenerator> generator;
};

// The caller's source of cards and a word about its key when one deserves it (a key file others
// can read).
struct CallerCards {
    std::unique_ptr<CardSource> source;  // null: no key was given
    std::string warning;
};

// The key from `keyFile` when one is named, else from `environmentKey` (the value of
// BANKO_CARD_KEY; null when unset); with neither, no source, and the card check says that no
// card key is set up. A key that cannot be read or is too short is an error that says why
// (never with the key), not a quiet start without cards.
Expected<CallerCards> cardsFromKey(const std::optional<std::string>& keyFile, const char* environmentKey);

}  // namespace banko
