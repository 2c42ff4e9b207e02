// The players' side's settings: the hall's card key, the language of the verdicts, the players' address.
#pragma once

#include "cards/CardKey.h"
#include "server/game/ClaimVerdict.h"

#include <optional>
#include <string>

namespace banko::server {

struct PlayersOptions {
    // The hall's card key (--card-key-file or BANKO_CARD_KEY), read once at start; never printed
    // or logged. Without one the server checks no cards: card lookups answer 501 and a claim's
    // card is left out of its record.
    std::optional<cards::CardKey> cardKey;
    std::string cardKeyFile;
    // Something about the key that deserves a word at start (a key file others can read).
    std::string cardKeyWarning;
    HallLanguage language = HallLanguage::danish;
    // The players' address as they reach the server ("https://banko.hall.example"), for the big
    // screen's QR code; empty: taken from each request's Host, which behind a proxy may name the
    // proxy's upstream instead.
    std::string publicUrl;
};

// True when `name` is one of the players' options, which take a value.
bool isPlayersOption(const std::string& name);

// Takes the value of such an option; returns the refusal, or an empty text.
std::string takePlayersOption(const std::string& name, const std::string& value, PlayersOptions& options);

// After all arguments: reads the card key from the file given, else from BANKO_CARD_KEY when it
// is set. Returns the refusal (an unreadable file, a key too short), or an empty text.
std::string loadCardKey(PlayersOptions& options);

// The options' lines for --help.
std::string playersUsage();

}  // namespace banko::server
