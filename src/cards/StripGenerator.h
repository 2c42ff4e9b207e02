// Builds a strip of six cards from its number and the hall key, the same strip every time.
#pragma once

#include <memory>
#include <string>

#include "cards/Card.h"
#include "cards/CardKey.h"
#include "cards/HmacStream.h"

namespace banko::cards {

// Every draw comes from the strip's HmacStream, so a strip, and each of its cards, can be rebuilt
// from the serial and the key alone; the order of the draws is part of what the serials mean, and a
// change to it changes the numbers of every card already printed.
//
// The construction has three stages, each bounded, none retried:
//  1. how many numbers each card takes from each column (1 to 3, 15 per card, the column's size in
//     all): columns in turn, each taking a uniformly chosen split among those that still leave the
//     remaining columns a valid completion, so a choice always exists;
//  2. which rows of a card hold a column's numbers: uniform over every layout with five numbers per
//     row, by counting completions;
//  3. which numbers go to which card: a uniform shuffle of each column, dealt out in card order, then
//     sorted down each card's column.
// Stages 2 and 3 are exactly uniform given stage 1; stage 1 favours no card, column or row, but is
// not weighted by how many strips each split allows.
class StripGenerator {
public:
    // Nothing when OpenSSL cannot provide HMAC-SHA256.
    static std::unique_ptr<StripGenerator> create(const CardKey& key);

    // REQUIRES: kFirstStrip <= number <= kLastStrip. Not for concurrent use from several threads.
    Strip strip(int number) const;
    // REQUIRES: the serial is in range (as parseSerial gives).
    Card card(const Serial& serial) const;

private:
    explicit StripGenerator(std::unique_ptr<KeyedHmac> hmac) : hmac_(std::move(hmac)) {}
    std::unique_ptr<KeyedHmac> hmac_;
};

}  // namespace banko::cards
