// The verdict on a paper card for the game mode: the rows it has, or the numbers it still
// lacks for the rows the mode plays for.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "cards/CardRows.h"

namespace banko {

struct CardVerdict {
    int completeRows = 0;      // 0 to 3
    std::vector<int> missing;  // ascending; empty when the card has the rows the mode asks for

    bool operator==(const CardVerdict&) const = default;
};

// Mode 1, 2 or 3 asks for that many complete rows; when the card has fewer, `missing` holds the
// uncalled numbers of the rows closest to complete that it would take (the upper row of two
// equally close). Mode 0 (none chosen) asks for nothing, so only the rows are told.
CardVerdict judgeCard(const cards::CardRows& rows, std::span<const int64_t> called, int64_t gameMode);

// In the caller's language: "1 række", "fuld plade", "mangler 17", "mangler 17 og 54",
// "mangler 3, 17 og 54". REQUIRES: `arrText` is the whole text table.
std::string verdictText(const CardVerdict& verdict, const std::vector<std::string>& arrText);

}  // namespace banko
