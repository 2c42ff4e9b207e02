// Judging a card against the called numbers, and the verdict in words.
#include "caller/screen/CardVerdict.h"

#include <algorithm>
#include <array>

#include "caller/screen/TextTable.h"

namespace banko {

CardVerdict judgeCard(const cards::CardRows& rows, std::span<const int64_t> called, int64_t gameMode) {
    std::vector<int> calledNumbers;
    for (const int64_t n : called) {
        // Values outside 1 to kHighestNumber are dropped first, so a stray 0 or out-of-range
        // number never completes a row or is taken as called.
        if (n >= 1 && n <= cards::kHighestNumber) calledNumbers.push_back(static_cast<int>(n));
    }
    CardVerdict verdict;
    verdict.completeRows = cards::completeRows(rows, calledNumbers);
    // The mode is clamped to 0..kRows: -1 asks for no rows and 5 asks for all three. With mode 0
    // every card returns at the next line with `missing` empty.
    const auto wanted = static_cast<size_t>(std::clamp<int64_t>(gameMode, 0, cards::kRows));
    // Enough rows: `missing` stays empty, which verdictText reads as "tell the row count".
    if (static_cast<size_t>(verdict.completeRows) >= wanted) return verdict;

    std::array<std::vector<int>, cards::kRows> lacking;
    for (size_t row = 0; row < rows.size(); ++row) {
        for (const int n : rows[row]) {
            if (std::find(calledNumbers.begin(), calledNumbers.end(), n) == calledNumbers.end())
                lacking[row].push_back(n);
        }
    }
    // A stable sort by how many numbers each row lacks keeps the upper row first on a tie; lacking
    // sizes {2, 1, 2} give the order {1, 0, 2}.
    std::array<size_t, cards::kRows> order{0, 1, 2};
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return lacking[a].size() < lacking[b].size(); });
    // Takes the `wanted` closest rows, complete ones adding nothing. For mode 2, with row 0
    // lacking 3 and 54 and row 1 lacking 17, missing becomes {3, 17, 54}.
    for (size_t i = 0; i < wanted; ++i) {
        const std::vector<int>& row = lacking[order[i]];
        verdict.missing.insert(verdict.missing.end(), row.begin(), row.end());
    }
    std::sort(verdict.missing.begin(), verdict.missing.end());
    return verdict;
}

std::string verdictText(const CardVerdict& verdict, const std::vector<std::string>& arrText) {
    // The row count offsets the index: 0 rows picks verdictNoRow's own entry and 2 rows the entry
    // two after it. The table therefore needs four entries from verdictNoRow on.
    if (verdict.missing.empty()) return arrText[text::verdictNoRow + static_cast<size_t>(verdict.completeRows)];
    std::string words = arrText[text::verdictMissing];
    const size_t last = verdict.missing.size() - 1;
    for (size_t i = 0; i < verdict.missing.size(); ++i) {
        if (i == 0) {
            words += " ";
        } else {
            // A comma goes between numbers, and the "and" word goes before the last one: {3, 17,
            // 54} reads "<missing> 3, 17 <and> 54". A single number gets only the leading space.
            words += i == last ? " " + arrText[text::verdictAnd] + " " : ", ";
        }
        words += std::to_string(verdict.missing[i]);
    }
    return words;
}

}  // namespace banko
