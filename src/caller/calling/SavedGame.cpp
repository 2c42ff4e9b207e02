// The saved game: the game number made once, and the pool and called numbers kept across launches.
#include "caller/calling/SavedGame.h"

#include <string>
#include <vector>

namespace banko {

namespace {

const std::string keyGameNo = "deGameNO";
const std::string keyAllNumbers = "arrAllNumbers";
const std::string keyUsedNumbers = "arrUsedNumbers";

// 999999 is never made.
constexpr int64_t lowestGameNo = 100000;
constexpr int64_t highestGameNo = 999998;

bool isArray(const StoredValue& value) {
    return value.kind == StoredValue::Kind::IntArray || value.kind == StoredValue::Kind::MixedArray;
}

// An array with any element that is not an integer reads as empty.
std::vector<int64_t> integersOf(const StoredValue& array) {
    return array.kind == StoredValue::Kind::IntArray ? array.ints : std::vector<int64_t>();
}

}  // namespace

SavedGame::SavedGame(SettingsStore& defaults, Random& random, GameState& game)
    : defaults(defaults), random(random), game(game) {}

void SavedGame::saveNumbers() {
    defaults.writeIntsTogether({{keyUsedNumbers, game.arrUsedNumbers}, {keyAllNumbers, game.arrAllNumbers}});
}

void SavedGame::loadGameNumber() {
    const StoredValue stored = defaults.read(keyGameNo);
    if (stored.kind == StoredValue::Kind::Text) {
        game.strGameNo = stored.text;
        return;
    }
    game.strGameNo = std::to_string(random.uniformInRange(lowestGameNo, highestGameNo));
    defaults.writeText(keyGameNo, game.strGameNo);
}

void SavedGame::restoreSavedGame() {
    loadGameNumber();

    // Nothing is written back here: a fresh pool reaches the store with the first draw or a new game.
    // A called list means nothing without its pool, so a pool that is not kept clears it too.
    const StoredValue used = defaults.read(keyUsedNumbers);
    const StoredValue all = defaults.read(keyAllNumbers);
    const bool bothKept = isArray(used) && isArray(all);
    game.arrAllNumbers = isArray(all) ? integersOf(all) : fullPool();
    game.arrUsedNumbers = bothKept ? integersOf(used) : std::vector<int64_t>();
}

}  // namespace banko
