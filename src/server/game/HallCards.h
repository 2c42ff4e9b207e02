// The hall's cards as the server checks them: a card's rows by its serial and check code, or by
// its serial alone for the callers.
#pragma once

#include "cards/CardKey.h"
#include "cards/CardLookup.h"
#include "cards/CardRows.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string_view>

namespace banko::server {

class HallCards {
public:
    // Nothing when OpenSSL cannot provide HMAC-SHA256.
    static std::unique_ptr<HallCards> create(const cards::CardKey& key);

    // Thread-safe. The card's rows when `code` is its check code; a wrong code and a serial out
    // of range give the same nothing, so an answer never tells which serials exist.
    std::optional<cards::CardRows> rows(const cards::Serial& serial, std::string_view code) const;
    // Thread-safe. The card's rows without its code: only for a client that proved the callers'
    // secret. Every serial in range has its card.
    cards::CardRows rows(const cards::Serial& serial) const;

private:
    HallCards(std::unique_ptr<cards::CardLookup> lookup, std::unique_ptr<cards::StripGenerator> generator)
        : lookup_(std::move(lookup)), generator_(std::move(generator)) {}

    // Both keep HMAC state between calls, so one call at a time; a call takes microseconds.
    mutable std::mutex mutex_;
    std::unique_ptr<cards::CardLookup> lookup_;
    std::unique_ptr<cards::StripGenerator> generator_;
};

}  // namespace banko::server
