// Rows of a card and the count of complete rows.
#include "cards/CardRows.h"

#include <bitset>

namespace banko::cards {

// Zero cells are blanks and are skipped. The guard on at keeps a row with more than five numbers
// inside the array, and a row with fewer leaves zeros at its end.
CardRows rowsOf(const Card& card) {
    CardRows rows{};
    for (int row = 0; row < kRows; ++row) {
        int at = 0;
        for (int number : card.cells[row])
            if (number != 0 && at < kNumbersPerRow) rows[row][at++] = number;
    }
    return rows;
}

int completeRows(const CardRows& rows, std::span<const int> called) {
    // Indexed by the number itself, so slot 0 is unused. A number called twice just sets its bit
    // again.
    std::bitset<kHighestNumber + 1> isCalled;
    for (int number : called)
        if (number >= 1 && number <= kHighestNumber) isCalled.set(number);
    int complete = 0;
    for (const auto& row : rows) {
        bool all = true;
        // A zero or out-of-range entry in a row can never count as called, so that row never
        // completes.
        for (int number : row) all = all && number >= 1 && number <= kHighestNumber && isCalled.test(number);
        complete += all;
    }
    return complete;
}

}  // namespace banko::cards
