// Where the card check panel gets a card's numbers from: worked out with the hall's card key, or
// asked of the game server. The panel knows only this.
#pragma once

#include <functional>

#include "base/Expected.h"
#include "cards/Card.h"
#include "cards/CardRows.h"

namespace banko {

// Why a card's numbers could not be had.
enum class CardLookupFailure {
    NoSuchCard,  // no card of the hall has that serial
    NoCardKey,   // nothing to find cards with: no card key is set up
    NoAnswer,    // the source could not be asked (the server out of reach)
};

using CardLookup = Expected<cards::CardRows, CardLookupFailure>;

// Main thread only.
class CardSource {
public:
    using Answer = std::function<void(const CardLookup& found)>;

    virtual ~CardSource() = default;

    // Whether the source can find cards at all; the panel says at once when it cannot.
    virtual bool isSetUp() const = 0;
    // The card's rows of five, left to right as on paper. `answer` runs exactly once, on the main
    // thread, perhaps before lookUp returns. REQUIRES: the source outlives the answer.
    virtual void lookUp(const cards::Serial& serial, Answer answer) = 0;
};

}  // namespace banko
