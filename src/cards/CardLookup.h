// Finds a player's card by its serial and check code, as the game server does for the phones.
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "cards/Card.h"
#include "cards/CardKey.h"
#include "cards/CheckCode.h"
#include "cards/StripGenerator.h"

namespace banko::cards {

class CardLookup {
public:
    // Nothing when OpenSSL cannot provide HMAC-SHA256.
    static std::unique_ptr<CardLookup> create(const CardKey& key);

    // The card whose serial is `serial` ("SSSS-C") when `code` is its check code. A serial that is
    // malformed or out of range and a wrong code give the same nothing, so an answer never tells
    // which serials exist. Not for concurrent use from several threads.
    std::optional<Card> find(std::string_view serial, std::string_view code) const;
    // The same for a serial already parsed.
    std::optional<Card> find(const Serial& serial, std::string_view code) const;

private:
    CardLookup(std::unique_ptr<StripGenerator> generator, std::unique_ptr<CheckCodes> codes)
        : generator_(std::move(generator)), codes_(std::move(codes)) {}
    std::unique_ptr<StripGenerator> generator_;
    std::unique_ptr<CheckCodes> codes_;
};

}  // namespace banko::cards
