// The verdict on a BANKO claim that names a card: how many of its rows the called numbers complete,
// in words for the caller's screen and as JSON for the player's page.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "cards/Card.h"
#include "cards/CardRows.h"

namespace banko::server {

// The hall's language for the verdict's words: Danish unless told otherwise.
enum class HallLanguage { danish, norwegian, english };

// "da", "nb" or "en"; nothing for any other text.
std::optional<HallLanguage> hallLanguageFromCode(std::string_view code);
// The language's code: "da", "nb" or "en".
std::string_view hallLanguageCode(HallLanguage language);

// The card a claim names, as checked when the claim came in: its rows when the code given was the
// card's, nothing when it was not (or the hall has no key to check it with).
struct ClaimedCard {
    cards::Serial serial;
    std::optional<cards::CardRows> rows;
    bool operator==(const ClaimedCard&) const = default;
};

struct ClaimVerdict {
    std::string card;         // the serial, "SSSS-C"
    std::optional<int> rows;  // complete rows, 0 to 3 (3: a full card); nothing when the code was wrong
    std::string words;        // "1 række": the verdict in the hall's language
    std::string text;         // "0012-3 · 1 række": what follows the player's name in the record
    bool operator==(const ClaimVerdict&) const = default;
};

// The verdict on `card`: its complete rows among `called` (the numbers called at the instant of the
// claim) when its code was right, else the wrong-code verdict, which tells the caller to check the
// paper card. A wrong code never refuses the claim: a shout must not be lost to a typing slip.
ClaimVerdict judgeClaimedCard(const ClaimedCard& card, HallLanguage language, std::span<const int> called);

// The verdict on a claim's card when it names one, else nothing.
std::optional<ClaimVerdict> judgeClaim(const std::optional<ClaimedCard>& card, HallLanguage language,
                                       std::span<const int> called);

// The record's text: the name, " · " and the verdict's text when the claim named a card
// ("Anna · 0012-3 · fuld plade"), else the words for no card ("Anna · uden plade"), so that the
// record always ends in what the server made of the claim.
std::string claimRecordText(std::string_view name, const std::optional<ClaimVerdict>& verdict, HallLanguage language);

// The claim's answer for the player's page: {"verdict":{"card":"0012-3","rows":1,"text":"0012-3 · 1 række"}}
// (rows null for a wrong code), or {"verdict":null} without a card.
std::string claimAnswerJson(const std::optional<ClaimVerdict>& verdict);

}  // namespace banko::server
