// Finding a card by serial and code, its rows, its list line, and the count of complete rows.
#include "cards/CardListing.h"
#include "cards/CardLookup.h"
#include "cards/CardRows.h"

#include <gtest/gtest.h>

#include <vector>

namespace banko::cards {
namespace {

// One key for the lookup, the generator and the codes, so the three agree on each card.
const CardKey kKey{"test-hall-key-a-0123456789"};

TEST(CardLookupTest, FindsTheGeneratorsCardOnlyWithItsCode) {
    auto lookup = CardLookup::create(kKey);
    auto generator = StripGenerator::create(kKey);
    auto codes = CheckCodes::create(kKey);
    ASSERT_TRUE(lookup && generator && codes);
    // The first serial, one from the middle, and the last: strip 9999, card 6.
    for (const Serial serial : {Serial{1, 1}, Serial{42, 3}, Serial{9999, 6}}) {
        const std::string code = codes->codeFor(serial);
        const auto found = lookup->find(formatSerial(serial), code);
        ASSERT_TRUE(found) << formatSerial(serial);
        EXPECT_EQ(*found, generator->card(serial));
        std::string wrong = code;
        // Changes the first character whatever it is: 'A' becomes 'C', and anything else becomes
        // 'A'.
        wrong[0] = wrong[0] == 'A' ? 'C' : 'A';
        EXPECT_FALSE(lookup->find(formatSerial(serial), wrong));
        // An empty code finds nothing.
        EXPECT_FALSE(lookup->find(formatSerial(serial), ""));
    }
    // Each try carries the valid code of 0001-1, so only the serial's form is refused: no text,
    // strip 0, card 7, a one-digit strip, a trailing space, five digits.
    for (const char* malformed : {"", "0000-1", "0001-7", "1-1", "0001-1 ", "10000-1"})
        EXPECT_FALSE(lookup->find(malformed, codes->codeFor({1, 1}))) << '"' << malformed << '"';
}

TEST(CardLookupTest, RowsListTheNumbersRowByRowAndTheListLineCarriesThem) {
    const Card card = StripGenerator::create(kKey)->card({42, 3});
    // The card pinned by the generator's tests: 11 42 51 71 80 / 23 36 43 72 88 / 5 19 60 74 90.
    const CardRows expected{{{11, 42, 51, 71, 80}, {23, 36, 43, 72, 88}, {5, 19, 60, 74, 90}}};
    // The card's rows hold only its numbers, five to a row in order across the row, with the
    // blanks left out.
    EXPECT_EQ(rowsOf(card), expected);
    // The list line is compact JSON: serial, code and rows, in that order, with no spaces.
    EXPECT_EQ(cardListLine(card, "K7MX"),
              R"({"serial":"0042-3","code":"K7MX","rows":[[11,42,51,71,80],[23,36,43,72,88],[5,19,60,74,90]]})");
}

struct RowsCase {
    const char* name;
    std::vector<int> called;
    int complete;
};

TEST(CardRowsTest, CountsRowsWhoseEveryNumberIsCalled) {
    // The card pinned in the test above.
    const CardRows rows{{{11, 42, 51, 71, 80}, {23, 36, 43, 72, 88}, {5, 19, 60, 74, 90}}};
    const RowsCase cases[] = {
        {"nothing called", {}, 0},
        {"four of the first row", {11, 42, 51, 71}, 0},
        {"one number of each row", {11, 23, 5}, 0},
        {"the second row among others", {1, 23, 36, 2, 43, 72, 88, 3}, 1},
        {"first and last rows", {11, 42, 51, 71, 80, 5, 19, 60, 74, 90}, 2},
        {"all fifteen", {11, 42, 51, 71, 80, 23, 36, 43, 72, 88, 5, 19, 60, 74, 90}, 3},
        {"numbers called twice", {11, 11, 42, 51, 71, 80, 80}, 1},
        {"out-of-range numbers are no help", {0, -5, 91, 1000, 11, 42, 51, 71}, 0},
    };
    // A row counts only when all five of its numbers are called. Repeats add nothing, and numbers
    // no row holds (0, -5, 91, 1000) are ignored. For example, "the second row among others" gives
    // 1.
    for (const auto& [name, called, complete] : cases) EXPECT_EQ(completeRows(rows, called), complete) << name;
}

}  // namespace
}  // namespace banko::cards
