// The game as the caller runs it: the pool and the called numbers, whether numbers are being
// called and how often, the game mode, the texts the players see, and the game's number.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace banko {

// The interval of every launch, in seconds; one of the interval panel's choices.
inline constexpr int64_t defaultIntervalSeconds = 16;

// The pool of a new game: 1 to 90 in order.
std::vector<int64_t> fullPool();

// Main thread only. The calling writes the numbers, the run and the due time; the buttons the
// speech, the interval, the mode and the message.
struct GameState {
    // Calling.
    std::vector<int64_t> arrAllNumbers;   // the pool: numbers not yet called, in pool order
    std::vector<int64_t> arrUsedNumbers;  // numbers called, in calling order
    int64_t intRandom = 0;                // index drawn at the current call
    int64_t intDrawIndex = 0;             // copy of intRandom through which the number is read
    std::string strLastNumber;            // decimal text of the last number drawn; "00" after a new game
    bool boolRunning = false;
    int64_t intStartCount = 0;  // starts of the calling so far; a poll keeps the count it was sent at
    bool boolSpeak = true;
    int64_t intSecondsBetween = defaultIntervalSeconds;
    int64_t intNowSeconds = 0;  // the tick's time of day, seconds
    // The next number is due once the tick's run seconds pass this. Run seconds count on the
    // steady clock from intSteadyBase, taken at the first tick so that the count starts at that
    // tick's time of day; from then on it keeps its own pace, so a game keeps its interval past
    // midnight (where the count goes on above a day's seconds) and when the wall clock is set.
    // It is not the time of day: the two tick over at different moments of the second, so even
    // an undisturbed day may see them a second apart.
    int64_t intNextCallTime = 0;
    std::optional<int64_t> intSteadyBase;

    // The game's number and the texts that go with it.
    std::string strGameNo;
    std::string strStatusText;
    std::string strInfoText;
    int64_t intGameMode = 0;  // 0 none, 1 one row, 2 two rows, 3 full board
    std::string strModeStatus;
    std::string strModeInfo;
    std::string strPlayerMessage;
};

}  // namespace banko
