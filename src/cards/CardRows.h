// A card's numbers row by row, and how many of its rows the called numbers complete.
#pragma once

#include <array>
#include <span>

#include "cards/Card.h"

namespace banko::cards {

// Each row's five numbers, left to right: what a player's phone and a claim's check need of a card.
using CardRows = std::array<std::array<int, kNumbersPerRow>, kRows>;

// REQUIRES: a valid card (five numbers in every row).
CardRows rowsOf(const Card& card);

// How many rows (0 to 3; 3 is a full card) have every number among `called`. Numbers outside 1-90
// among `called` are ignored.
int completeRows(const CardRows& rows, std::span<const int> called);

}  // namespace banko::cards
