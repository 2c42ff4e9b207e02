// The strip generator: every rule of a valid strip over 10,000 strips, fairness, and the key's role.
#include "cards/StripGenerator.h"

#include <gtest/gtest.h>
#include <openssl/hmac.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace banko::cards {
namespace {

const CardKey kKeyA{"test-hall-key-a-0123456789"};
const CardKey kKeyB{"test-hall-key-b-0123456789"};

// EXPECT_NE records a failure without ending the test, and the generator is returned either way.
std::unique_ptr<StripGenerator> generatorFor(const CardKey& key) {
    auto generator = StripGenerator::create(key);
    EXPECT_NE(generator, nullptr);
    return generator;
}

// The column ranges written out again, apart from the library's helpers.
bool numberFitsColumn(int number, int column) {
    // These bounds are independent of the library. Column 0 holds 1–9 (nine numbers), column 8
    // holds 80–90 (eleven), and every other column holds ten. For example, 45 fits only column 4,
    // since 40 ≤ 45 ≤ 49.
    static const int low[kColumns] = {1, 10, 20, 30, 40, 50, 60, 70, 80};
    static const int high[kColumns] = {9, 19, 29, 39, 49, 59, 69, 79, 90};
    return number >= low[column] && number <= high[column];
}

// Every broken rule of the strip, as text ("" when valid).
std::string stripFaults(const Strip& strip, int number) {
    // Each broken rule adds its own line, so one bad strip reports every fault at once rather than
    // only the first.
    std::string faults;
    auto fault = [&](const Card& card, const std::string& what) {
        faults += formatSerial(card.serial) + ": " + what + "\n";
    };
    // A multiset keeps duplicates, so a number placed twice is counted twice and caught by the
    // check after the loop.
    std::multiset<int> all;
    for (int i = 0; i < kCardsPerStrip; ++i) {
        const Card& card = strip[i];
        // Card indices are 0-based while card serials are 1-based, so strip[i] must carry {number,
        // i + 1}.
        if (!(card.serial == Serial{number, i + 1})) fault(card, "wrong serial");
        for (int row = 0; row < 3; ++row) {
            int inRow = 0;
            // A zero cell is a blank. Five numbers in each of three rows make 15 per card and 90
            // over the six cards.
            for (int c = 0; c < 9; ++c) inRow += card.cells[row][c] != 0;
            if (inRow != 5) fault(card, "row " + std::to_string(row) + " has " + std::to_string(inRow) + " numbers");
        }
        for (int c = 0; c < 9; ++c) {
            int inColumn = 0;
            // Blanks are skipped, so ascending order is checked only among the filled cells. Using
            // <= also rejects a repeated number within the column.
            int previous = 0;
            for (int row = 0; row < 3; ++row) {
                const int n = card.cells[row][c];
                if (n == 0) continue;
                ++inColumn;
                all.insert(n);
                if (!numberFitsColumn(n, c)) fault(card, std::to_string(n) + " in column " + std::to_string(c));
                if (n <= previous) fault(card, "column " + std::to_string(c) + " not ascending");
                previous = n;
            }
            // A card column may be neither empty nor more than full.
            if (inColumn < 1 || inColumn > 3)
                fault(card, "column " + std::to_string(c) + " has " + std::to_string(inColumn) + " numbers");
        }
    }
    // Every number from 1 to 90 must appear exactly once across the six cards.
    for (int n = 1; n <= 90; ++n)
        if (all.count(n) != 1)
            faults += "strip " + std::to_string(number) + ": " + std::to_string(n) + " appears " +
                      std::to_string(all.count(n)) + " times\n";
    // This catches extra or missing entries that the per-number counts alone would not show as a
    // total.
    if (all.size() != 90)
        faults += "strip " + std::to_string(number) + ": " + std::to_string(all.size()) + " numbers\n";
    return faults;
}

// 10,000 strips: serials 1-5000 under one key and 5000-9999 under another, so the whole serial range
// is covered. Alongside the rules, tallies that a fault favouring a card or a row would skew.
TEST(StripGeneratorTest, TenThousandStripsKeepEveryRuleAndFavourNoCardOrRow) {
    int strips = 0;
    std::map<std::pair<int, int>, int> cardOfNumber;  // (number, card index) -> times
    std::map<std::pair<int, int>, int> blankAt;       // (column, row) -> times blank
    std::map<int, int> fullColumnsPerCardIndex;       // card index -> columns holding 3 numbers
    // Both ranges are inclusive and share serial 5000, so 5000 + 5000 strips are made and every
    // serial from 1 to 9999 is covered.
    for (const auto& [key, first, last] : {std::tuple{kKeyA, 1, 5000}, std::tuple{kKeyB, 5000, 9999}}) {
        auto generator = generatorFor(key);
        for (int number = first; number <= last; ++number, ++strips) {
            const Strip strip = generator->strip(number);
            const std::string faults = stripFaults(strip, number);
            // The test stops at the first invalid strip, so the tallies below only ever count
            // valid strips.
            ASSERT_EQ(faults, "") << "strip " << number;
            for (int i = 0; i < kCardsPerStrip; ++i)
                for (int c = 0; c < 9; ++c) {
                    int inColumn = 0;
                    for (int row = 0; row < 3; ++row) {
                        const int n = strip[i].cells[row][c];
                        inColumn += n != 0;
                        if (n != 0)
                            ++cardOfNumber[{n, i}];
                        else
                            ++blankAt[{c, row}];
                    }
                    // A column holding three numbers is a full column on that card.
                    fullColumnsPerCardIndex[i] += inColumn == 3;
                }
        }
    }
    EXPECT_EQ(strips, 10000);

    // Each number lands on each of the six cards a sixth of the time: 1667, sd about 37.
    for (int n = 1; n <= 90; ++n)
        for (int i = 0; i < kCardsPerStrip; ++i)
            EXPECT_NEAR(cardOfNumber[std::pair(n, i)], strips / 6.0, 230) << "number " << n << " on card " << i + 1;
    // Within a column, a blank is as likely in any row.
    for (int c = 0; c < 9; ++c) {
        // Each strip has 18 cells per column, so column 0 has 9 blanks per strip and column 8 has
        // 7. Over 10,000 strips, column 0 gives a mean of 30,000 blanks per row, with a 5%
        // tolerance of 1,500.
        const double mean = (blankAt[std::pair(c, 0)] + blankAt[std::pair(c, 1)] + blankAt[std::pair(c, 2)]) / 3.0;
        for (int row = 0; row < 3; ++row)
            EXPECT_NEAR(blankAt[std::pair(c, row)], mean, 0.05 * mean) << "column " << c << " row " << row;
    }
    // No card of the strip is the one that gets the full columns.
    for (int i = 1; i < kCardsPerStrip; ++i)
        EXPECT_NEAR(fullColumnsPerCardIndex[i], fullColumnsPerCardIndex[0], 0.05 * fullColumnsPerCardIndex[0]);
}

TEST(StripGeneratorTest, SameSerialAndKeyGiveTheSameCardFromAFreshGenerator) {
    auto first = generatorFor(kKeyA);
    // A fresh generator built from a copy of the same bytes must agree with the first one. The
    // output therefore depends only on the key and the serial, not on earlier calls.
    auto second = generatorFor(CardKey{kKeyA.bytes});
    for (int number : {1, 2, 42, 4711, 9999}) {
        const Strip strip = first->strip(number);
        EXPECT_EQ(strip, second->strip(number)) << number;
        // Asking for a single card must give the same card as generating the whole strip.
        for (int card = 1; card <= kCardsPerStrip; ++card)
            EXPECT_EQ(second->card({number, card}), strip[card - 1]) << number << "-" << card;
    }
}

TEST(StripGeneratorTest, AnotherKeyOrAnotherSerialGivesOtherCards) {
    auto a = generatorFor(kKeyA);
    auto b = generatorFor(kKeyB);
    CardKey oneBitOff = kKeyA;
    oneBitOff.bytes.back() ^= 1;
    auto c = generatorFor(oneBitOff);
    // A match here means all 27 cells of two cards are equal, which should not happen by chance in
    // 1,200 card pairs. Any match therefore counts as a failure.
    int sameAsB = 0;
    int sameAsC = 0;
    int sameAsNext = 0;
    for (int number = 1; number <= 200; ++number) {
        const Strip strip = a->strip(number);
        // The next serial under the same key must also give different cards.
        const Strip next = a->strip(number + 1);
        for (int i = 0; i < kCardsPerStrip; ++i) {
            sameAsB += strip[i].cells == b->strip(number)[i].cells;
            sameAsC += strip[i].cells == c->strip(number)[i].cells;
            sameAsNext += strip[i].cells == next[i].cells;
        }
    }
    EXPECT_EQ(sameAsB, 0);
    EXPECT_EQ(sameAsC, 0);
    EXPECT_EQ(sameAsNext, 0);
}

// Cards already printed must stay checkable: a change to the stream or to the order of the draws
// would silently give every printed serial new numbers. This pins one card made with a test key.
TEST(StripGeneratorTest, PrintedCardsKeepTheirNumbers) {
    // Each row of the pinned card holds five numbers, and column 8 is full with 80, 88 and 90 in
    // ascending order.
    const Card card = generatorFor(kKeyA)->card({42, 3});
    const std::array<std::array<int, kColumns>, kRows> expected{{
        {0, 11, 0, 0, 42, 51, 0, 71, 80},
        {0, 0, 23, 36, 43, 0, 0, 72, 88},
        {5, 19, 0, 0, 0, 0, 60, 74, 90},
    }};
    EXPECT_EQ(card.cells, expected);
}

// The stream is the documented HMAC-SHA256 message layout, checked against OpenSSL's one-shot HMAC.
TEST(HmacStreamTest, BlocksAreHmacOfLabelStripAndCounter) {
    // If creating the keyed HMAC fails, the test stops before the stream is used.
    auto hmac = KeyedHmac::create(kKeyA);
    ASSERT_NE(hmac, nullptr);
    // The strip value has four distinct bytes, so reading or writing the bytes in the wrong order
    // would change the message and show up as a mismatch.
    HmacStream stream(*hmac, 0x01020304);
    for (uint32_t counter = 0; counter < 3; ++counter) {
        // The message is the label followed by the strip and the counter, each as four big-endian
        // bytes. For counter 1 it ends in 01 02 03 04 00 00 00 01.
        std::string message = "banko-cards/v1";
        for (uint32_t value : {0x01020304u, counter})
            for (int shift = 24; shift >= 0; shift -= 8) message += static_cast<char>(value >> shift);
        unsigned char expected[32];
        unsigned int length = 0;
        ASSERT_NE(HMAC(EVP_sha256(), kKeyA.bytes.data(), static_cast<int>(kKeyA.bytes.size()),
                       reinterpret_cast<const unsigned char*>(message.data()), message.size(), expected, &length),
                  nullptr);
        // Each 32-byte block yields eight big-endian words. next32 must walk them in order and
        // then move to the block with the next counter, starting from 0.
        for (int word = 0; word < 8; ++word) {
            const uint32_t want = uint32_t{expected[4 * word]} << 24 | uint32_t{expected[4 * word + 1]} << 16 |
                                  uint32_t{expected[4 * word + 2]} << 8 | expected[4 * word + 3];
            EXPECT_EQ(stream.next32(), want) << "block " << counter << " word " << word;
        }
    }
}

TEST(HmacStreamTest, BelowStaysUnderItsBoundAndReachesEveryValue) {
    auto hmac = KeyedHmac::create(kKeyA);
    ASSERT_NE(hmac, nullptr);
    HmacStream stream(*hmac, 7);
    // About 200 draws are expected per value, with an sd near 14, so a tolerance of 60 is roughly
    // four sd. With bound 1, every draw must be 0.
    for (uint32_t bound : {1u, 2u, 3u, 6u, 90u}) {
        std::vector<int> seen(bound, 0);
        for (uint32_t i = 0; i < 200 * bound; ++i) {
            const uint32_t value = stream.below(bound);
            ASSERT_LT(value, bound);
            ++seen[value];
        }
        for (uint32_t v = 0; v < bound; ++v) EXPECT_NEAR(seen[v], 200, 60) << "bound " << bound << " value " << v;
    }
    // A large bound is checked only for staying under its limit.
    EXPECT_LT(stream.below(65536), 65536u);
}

// An empty serial means the text must be rejected.
struct SerialCase {
    std::string text;
    std::optional<Serial> serial;
};

TEST(SerialTest, ParsesExactlyTheFormatItPrints) {
    // The accepted form is a four-digit strip, a dash and one card digit from 1 to 6. Strip 0,
    // card 0 or 7, other widths, a sign, another separator and trailing text are all rejected.
    const SerialCase cases[] = {
        {"0042-3", Serial{42, 3}}, {"0001-1", Serial{1, 1}},  {"9999-6", Serial{9999, 6}}, {"0000-1", std::nullopt},
        {"0042-0", std::nullopt},  {"0042-7", std::nullopt},  {"42-3", std::nullopt},      {"00042-3", std::nullopt},
        {"0042_3", std::nullopt},  {"0042-3 ", std::nullopt}, {"+042-3", std::nullopt},    {"", std::nullopt},
        {"004a-3", std::nullopt},  {"0042-33", std::nullopt},
    };
    for (const auto& [text, serial] : cases) {
        EXPECT_EQ(parseSerial(text), serial) << '"' << text << '"';
        // Only accepted texts are checked for formatting back to exactly the same text.
        if (serial) {
            EXPECT_EQ(formatSerial(*serial), text);
        }
    }
}

}  // namespace
}  // namespace banko::cards
