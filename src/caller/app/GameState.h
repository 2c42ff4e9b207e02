// Everything the caller remembers while it runs: one object, read and written by every
// subsystem under these names, on the main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "caller/screen/IntervalChoices.h"
#include "platform/ViewTree.h"

namespace banko {

// The pool of a new game: 1 to 90 in order.
inline std::vector<int64_t> fullPool() {
    std::vector<int64_t> pool;
    for (int64_t n = 1; n <= 90; ++n) pool.push_back(n);
    return pool;
}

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
    int64_t intNowSeconds = 0;  // the tick's clock, seconds
    // The next number is due once the tick's run seconds pass this. Run seconds are the steady
    // clock's, from intSteadyBase, taken at the first tick so that the count starts at that
    // tick's time of day: a game keeps its interval past midnight and when the wall clock is
    // set; in an undisturbed day the count equals intNowSeconds.
    int64_t intNextCallTime = 0;
    std::optional<int64_t> intSteadyBase;

    // Game identity and texts.
    std::string strGameNo;
    std::string strStatusText;
    std::string strInfoText;
    int64_t intGameMode = 0;  // 0 none, 1 one row, 2 two rows, 3 full board
    std::string strModeStatus;
    std::string strModeInfo;
    std::string strPlayerMessage;
    std::string strLanguage;
    std::vector<std::string> arrText;  // the 21 texts of the chosen language
    std::string strVersion;
    std::string anyAppVersion;
    std::string anyAppBuild;

    // Server exchange.
    std::string strServerStatus;
    std::string strServerMessage;
    std::string urlDelete;  // the last deletion's address; BankoDelete.php's before the first

    // Screen geometry, in points.
    Rect rectScreen;
    double dblScreenWidth = 0.0;
    double dblScreenHeight = 0.0;
    const double dblButtonSize = 75.0;
    double dblFontSize = 20.0;
    const double dblSmallFontSize = 10.0;
    double dblNumberHeight = 0.0;
    double dblButtonRowY = 0.0;

    // Views and panels. The panel variables keep their last view after it left the screen.
    std::shared_ptr<Label> lblWork = std::make_shared<Label>();
    std::shared_ptr<Button> btnWork = std::make_shared<Button>();
    std::shared_ptr<ScrollView> viewCheck;
    std::shared_ptr<ScrollView> viewSeconds;
    std::shared_ptr<ScrollView> viewMessage;
    std::shared_ptr<TextField> txtMessage;
    int64_t intCheckCounter = 0;
    bool boolPrintShown = false;
    bool boolPanelOpen = false;
    bool boolCheckShown = false;
};

}  // namespace banko
