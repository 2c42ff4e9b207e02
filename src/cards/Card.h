// A 90-ball bingo card, a strip of six cards, and the serial printed on each card.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace banko::cards {

inline constexpr int kRows = 3;
inline constexpr int kColumns = 9;
inline constexpr int kNumbersPerRow = 5;
inline constexpr int kCardsPerStrip = 6;
inline constexpr int kHighestNumber = 90;
// Serials have four digits for the strip, so strips run 1 .. 9999.
inline constexpr int kFirstStrip = 1;
inline constexpr int kLastStrip = 9999;

// The column a number belongs in: 1-9 in column 0, the tens in 1-7, 80-90 in column 8.
// REQUIRES: 1 <= number <= 90.
constexpr int columnOf(int number) { return number == kHighestNumber ? kColumns - 1 : number / 10; }
constexpr int lowestInColumn(int column) { return column == 0 ? 1 : column * 10; }
constexpr int highestInColumn(int column) { return column == kColumns - 1 ? kHighestNumber : column * 10 + 9; }

// Identifies one card: its strip (1 .. 9999) and its place in the strip (1 .. 6).
struct Serial {
    int strip = 0;
    int card = 0;
    friend bool operator==(const Serial&, const Serial&) = default;
};

// "SSSS-C", e.g. "0042-3". REQUIRES: the serial is in range.
std::string formatSerial(const Serial& serial);
// The serial written as "SSSS-C", or nothing when the text is not exactly that or out of range.
std::optional<Serial> parseSerial(std::string_view text);

// One card; a cell holds its number, or 0 when blank.
struct Card {
    Serial serial;
    std::array<std::array<int, kColumns>, kRows> cells{};
    friend bool operator==(const Card&, const Card&) = default;
};

using Strip = std::array<Card, kCardsPerStrip>;

}  // namespace banko::cards
