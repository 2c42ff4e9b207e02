// The saved game: the game number made once, and the pool and called numbers kept across launches.
#include <string>
#include <vector>

#include "caller/app/ViewController.h"

namespace banko {

namespace {

const std::string keyGameNo = "deGameNO";
const std::string keyAllNumbers = "arrAllNumbers";
const std::string keyUsedNumbers = "arrUsedNumbers";

// 999999 is never made.
constexpr int64_t lowestGameNo = 100000;
constexpr int64_t highestGameNo = 999998;

std::vector<int64_t> freshPool() {
    std::vector<int64_t> pool;
    for (int64_t n = 1; n <= 90; ++n) pool.push_back(n);
    return pool;
}

bool isArray(const StoredValue& value) {
    return value.kind == StoredValue::Kind::IntArray || value.kind == StoredValue::Kind::MixedArray;
}

// An array with any element that is not an integer reads as empty.
std::vector<int64_t> integersOf(const StoredValue& array) {
    return array.kind == StoredValue::Kind::IntArray ? array.ints : std::vector<int64_t>();
}

}  // namespace

void ViewController::saveNumbers() {
    // One step for both lists, so a crash between them can never leave a drawn number in both.
    // The outcome is not examined: a failed write leaves the last stored state, and the game goes on.
    s.defaults.writeIntsTogether({{keyUsedNumbers, g.arrUsedNumbers}, {keyAllNumbers, g.arrAllNumbers}});
}

void ViewController::loadGameNumber() {
    const StoredValue stored = s.defaults.read(keyGameNo);
    if (stored.kind == StoredValue::Kind::Text) {
        g.strGameNo = stored.text;
        return;
    }
    g.strGameNo = std::to_string(s.random.uniformInRange(lowestGameNo, highestGameNo));
    s.defaults.writeText(keyGameNo, g.strGameNo);
}

void ViewController::restoreSavedGame() {
    loadGameNumber();

    // Nothing is written back here: a fresh pool reaches the store with the first draw or a new game.
    const StoredValue used = s.defaults.read(keyUsedNumbers);
    if (isArray(used)) {
        g.arrUsedNumbers = integersOf(used);
    } else {
        g.arrAllNumbers = freshPool();
        g.arrUsedNumbers.clear();
    }

    const StoredValue all = s.defaults.read(keyAllNumbers);
    if (isArray(all)) {
        g.arrAllNumbers = integersOf(all);
    } else {
        g.arrAllNumbers = freshPool();
        g.arrUsedNumbers.clear();
    }
}

}  // namespace banko
