// The strip construction: column counts, row layout, then numbers.
#include "cards/StripGenerator.h"

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <vector>

namespace banko::cards {

namespace {

using Split = std::array<int, kCardsPerStrip>;  // how many extra numbers each card takes from a column

constexpr int columnSize(int column) { return highestInColumn(column) - lowestInColumn(column) + 1; }

// Every card has at least one number in every column, so only the rest is shared out: each card takes
// 0 to 2 more from a column and 15 - 9 = 6 more in all.
constexpr int kExtraPerCard = kRows * kNumbersPerRow - kColumns;
constexpr int kMaxExtraInColumn = kRows - 1;

// All splits of `extra` among the cards, in a fixed (lexicographic) order that the draws index.
const std::vector<Split>& splitsOf(int extra) {
    static const auto table = [] {
        std::array<std::vector<Split>, kCardsPerStrip * kMaxExtraInColumn + 1> all;
        Split split{};
        for (int code = 0; code < 729; ++code) {  // 3^6
            int rest = code;
            int sum = 0;
            for (int card = kCardsPerStrip - 1; card >= 0; --card) {
                split[card] = rest % 3;
                sum += split[card];
                rest /= 3;
            }
            all[sum].push_back(split);
        }
        return all;
    }();
    return table[extra];
}

// Sorts a run of at most a column's numbers. Insertion sort, because g++ 12 at -O3 sees
// std::sort's heap fallback index past these small arrays (-Warray-bounds) though it never runs.
template <typename Compare = std::less<>>
void sortShortRun(int* first, int* last, Compare before = {}) {
    for (int* next = first; next != last; ++next)
        for (int* at = next; at != first && before(*at, *(at - 1)); --at) std::swap(*at, *(at - 1));
}

// Whether cards that still take spare[i] extra numbers can share out the demands of the columns left,
// at most 2 per card and column. This is the Gale-Ryser condition for bounded entries (a max-flow
// cut argument): for each k, the k largest demands together fit in what the cards can give k columns.
bool completable(const Split& spare, const std::array<int, kColumns>& demand, int fromColumn) {
    std::array<int, kColumns> left{};
    int count = 0;
    int need = 0;
    for (int c = fromColumn; c < kColumns; ++c) {
        left[count++] = demand[c];
        need += demand[c];
    }
    int have = 0;
    for (int s : spare) have += s;
    if (have != need) return false;
    sortShortRun(left.data(), left.data() + count, std::greater<>());
    int prefix = 0;
    for (int k = 1; k <= count; ++k) {
        prefix += left[k - 1];
        int capacity = 0;
        for (int s : spare) capacity += std::min(s, kMaxExtraInColumn * k);
        if (prefix > capacity) return false;
    }
    return true;
}

// Stage 1. The state before the first column is completable (the largest demand, 5, fits in the 12
// the cards can give one column, the two largest, 9, in 24, and all of them, 36, in 36), and if a
// state is completable, the split its completion gives the next column keeps it so; hence the
// candidates are never empty and every column is settled with a single draw.
std::array<std::array<int, kColumns>, kCardsPerStrip> drawColumnCounts(HmacStream& stream) {
    std::array<int, kColumns> demand{};
    for (int c = 0; c < kColumns; ++c) demand[c] = columnSize(c) - kCardsPerStrip;
    Split spare;
    spare.fill(kExtraPerCard);
    std::array<std::array<int, kColumns>, kCardsPerStrip> counts{};
    std::vector<const Split*> candidates;
    for (int c = 0; c < kColumns; ++c) {
        candidates.clear();
        for (const Split& split : splitsOf(demand[c])) {
            Split rest = spare;
            bool fits = true;
            for (int i = 0; i < kCardsPerStrip && fits; ++i) {
                rest[i] -= split[i];
                fits = rest[i] >= 0;
            }
            if (fits && completable(rest, demand, c + 1)) candidates.push_back(&split);
        }
        if (candidates.empty()) throw std::logic_error("no completable column split");  // unreachable, see above
        const Split& chosen = *candidates[stream.below(static_cast<uint32_t>(candidates.size()))];
        for (int i = 0; i < kCardsPerStrip; ++i) {
            spare[i] -= chosen[i];
            counts[i][c] = 1 + chosen[i];
        }
    }
    return counts;
}

// Stage 2 counts: the number of ways to place `ones` columns with one number and `twos` with two so
// that the rows' remaining room (caps) is filled exactly.
class LayoutCounts {
public:
    static const LayoutCounts& instance() {
        static const LayoutCounts counts;
        return counts;
    }
    uint32_t ways(const std::array<int, kRows>& caps, int ones, int twos) const {
        return table_[index(caps, ones, twos)];
    }

private:
    static constexpr int kCap = kNumbersPerRow + 1;
    static constexpr int kCols = kColumns + 1;
    static int index(const std::array<int, kRows>& caps, int ones, int twos) {
        return (((caps[0] * kCap + caps[1]) * kCap + caps[2]) * kCols + ones) * kCols + twos;
    }
    LayoutCounts() : table_(kCap * kCap * kCap * kCols * kCols, 0) {
        // Fewer remaining columns first, so every entry's successors are already known.
        for (int total = 0; total <= kColumns; ++total)
            for (int ones = 0; ones <= total; ++ones)
                for (int a = 0; a < kCap; ++a)
                    for (int b = 0; b < kCap; ++b)
                        for (int c = 0; c < kCap; ++c)
                            table_[index({a, b, c}, ones, total - ones)] = compute({a, b, c}, ones, total - ones);
    }
    uint32_t compute(std::array<int, kRows> caps, int ones, int twos) const {
        if (ones == 0 && twos == 0) return caps[0] == 0 && caps[1] == 0 && caps[2] == 0 ? 1 : 0;
        uint32_t sum = 0;
        for (int r = 0; r < kRows; ++r) {
            std::array<int, kRows> next = caps;
            if (ones > 0) {
                if (--next[r] >= 0) sum += ways(next, ones - 1, twos);
            } else {
                bool fits = true;
                for (int other = 0; other < kRows; ++other)
                    if (other != r) fits = --next[other] >= 0 && fits;
                if (fits) sum += ways(next, ones, twos - 1);
            }
        }
        return sum;
    }
    std::vector<uint32_t> table_;
};

// Stage 2: for each column of a card, a bit mask of the rows that hold its numbers.
std::array<int, kColumns> drawRowLayout(const std::array<int, kColumns>& counts, HmacStream& stream) {
    const LayoutCounts& layouts = LayoutCounts::instance();
    std::array<int, kRows> caps;
    caps.fill(kNumbersPerRow);
    int ones = 0;
    int twos = 0;
    for (int count : counts) {
        ones += count == 1;
        twos += count == 2;
        if (count == kRows)
            for (int& cap : caps) --cap;
    }
    std::array<int, kColumns> masks{};
    for (int c = 0; c < kColumns; ++c) {
        if (counts[c] == kRows) {
            masks[c] = 0b111;
            continue;
        }
        // The options in a fixed order with their completion counts; draw one in proportion.
        std::array<std::array<int, kRows>, kRows> nextCaps{};
        std::array<uint32_t, kRows> weight{};
        uint32_t total = 0;
        for (int r = 0; r < kRows; ++r) {
            nextCaps[r] = caps;
            bool fits = true;
            for (int row = 0; row < kRows; ++row) {
                bool used = counts[c] == 1 ? row == r : row != r;
                if (used) fits = --nextCaps[r][row] >= 0 && fits;
            }
            weight[r] = fits ? layouts.ways(nextCaps[r], ones - (counts[c] == 1), twos - (counts[c] == 2)) : 0;
            total += weight[r];
        }
        if (total == 0) throw std::logic_error("no row layout");  // unreachable: caps always admit a completion
        uint32_t pick = stream.below(total);
        int r = 0;
        while (pick >= weight[r]) pick -= weight[r++];
        caps = nextCaps[r];
        masks[c] = counts[c] == 1 ? 1 << r : 0b111 & ~(1 << r);
        ones -= counts[c] == 1;
        twos -= counts[c] == 2;
    }
    return masks;
}

}  // namespace

std::unique_ptr<StripGenerator> StripGenerator::create(const CardKey& key) {
    auto hmac = KeyedHmac::create(key);
    if (!hmac) return nullptr;
    return std::unique_ptr<StripGenerator>(new StripGenerator(std::move(hmac)));
}

Strip StripGenerator::strip(int number) const {
    HmacStream stream(*hmac_, static_cast<uint32_t>(number));
    const auto counts = drawColumnCounts(stream);
    std::array<std::array<int, kColumns>, kCardsPerStrip> masks{};
    for (int i = 0; i < kCardsPerStrip; ++i) masks[i] = drawRowLayout(counts[i], stream);

    Strip strip{};
    for (int i = 0; i < kCardsPerStrip; ++i) strip[i].serial = Serial{number, i + 1};
    std::array<int, 11> numbers{};
    for (int c = 0; c < kColumns; ++c) {
        const int size = columnSize(c);
        for (int k = 0; k < size; ++k) numbers[k] = lowestInColumn(c) + k;
        for (int k = size - 1; k > 0; --k) std::swap(numbers[k], numbers[stream.below(static_cast<uint32_t>(k + 1))]);
        int dealt = 0;
        for (int i = 0; i < kCardsPerStrip; ++i) {
            int* first = numbers.data() + dealt;
            dealt += counts[i][c];
            sortShortRun(first, numbers.data() + dealt);
            for (int row = 0; row < kRows; ++row)
                if (masks[i][c] & (1 << row)) strip[i].cells[row][c] = *first++;
        }
    }
    return strip;
}

Card StripGenerator::card(const Serial& serial) const { return strip(serial.strip)[serial.card - 1]; }

}  // namespace banko::cards
