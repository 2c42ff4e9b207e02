// The card list that banko-cards --list writes: one JSON object a line, one line a card.
#pragma once

#include <string>

#include "cards/Card.h"

namespace banko::cards {

// {"serial":"0001-1","code":"K7MX","rows":[[5 numbers],[5 numbers],[5 numbers]]}, without a line end.
// REQUIRES: a valid card; `code` is a check code (no character that JSON would escape).
std::string cardListLine(const Card& card, const std::string& code);

}  // namespace banko::cards
