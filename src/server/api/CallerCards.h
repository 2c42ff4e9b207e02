// A caller's request for a card by its serial: the card's rows from the hall's card key, with no
// check code, for a client that has proved the callers' secret.
#pragma once

#include "server/http/HttpTypes.h"

#include <string_view>

namespace banko::server {

class HallCards;

class CallerCards {
public:
    // cards is null when the hall has no card key; otherwise it must outlive the object.
    explicit CallerCards(const HallCards* cards) : cards_(cards) {}

    // Thread-safe; answers at once, as working a card out takes microseconds. REQUIRES: the
    // caller's secret was checked. 200 with {"serial","rows"}; 404 for a serial that is no card's
    // or is malformed; 501 without a card key.
    Reply lookUp(std::string_view serial) const;

private:
    const HallCards* cards_;
};

}  // namespace banko::server
