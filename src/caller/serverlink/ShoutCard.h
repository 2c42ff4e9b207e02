// The card a phone claim names, read from the text the game server put in its record.
#pragma once

#include <string>

namespace banko {

// The server writes a claim that names a card as "Anna · 0012-3 · 1 række": the name, then the
// card's serial and the verdict, each after " · ". The serial ("SSSS-C") when the text ends so;
// empty for a shout without a card (typed on paper, or a claim from a phone without one).
std::string cardSerialOfShout(const std::string& message);

}  // namespace banko
