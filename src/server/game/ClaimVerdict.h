// The verdict on a BANKO claim that names a card: how many of its rows the called numbers complete,
// in words for the caller's screen and as JSON for the player's page.
#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "cards/Card.h"
#include "cards/CardLookup.h"

namespace banko::server {

// The hall's language for the verdict's words: Danish unless told otherwise.
enum class HallLanguage { danish, norwegian, english };

// "da", "nb" or "en"; nothing for any other text.
std::optional<HallLanguage> hallLanguageFromCode(std::string_view code);

struct ClaimVerdict {
    std::string card;         // the serial, "SSSS-C"
    std::optional<int> rows;  // complete rows, 0 to 3 (3: a full card); nothing when the code was wrong
    std::string text;         // "0012-3 · 1 række": what follows the player's name in the record
};

// The verdict on card `serial` claimed with `code`: its complete rows among `called` (the numbers
// called at the instant of the claim) when the code is the card's, else the wrong-code verdict, which
// tells the caller to check the paper card. A wrong code never refuses the claim: a shout must not
// be lost to a typing slip. Not for concurrent use of one lookup from several threads.
ClaimVerdict judgeClaimedCard(const cards::CardLookup& lookup, HallLanguage language, const cards::Serial& serial,
                              std::string_view code, std::span<const int> called);

// The record's text: the name, then " · " and the verdict's text when the claim named a card
// ("Anna · 0012-3 · fuld plade"); the name alone without one.
std::string claimRecordText(std::string_view name, const std::optional<ClaimVerdict>& verdict);

// {"card":"0012-3","rows":1,"text":"0012-3 · 1 række"} (rows null for a wrong code), or null without a card:
// the value of "verdict" in the claim's answer.
nlohmann::json verdictJson(const std::optional<ClaimVerdict>& verdict);

}  // namespace banko::server
