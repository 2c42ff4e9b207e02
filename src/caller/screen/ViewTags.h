// The tags of the views that are found again after they are built; 0 is no tag.
#pragma once

#include <cstdint>

namespace banko::tags {

// Labels of the main screen.
inline constexpr int infoLine = 1;
inline constexpr int numberDisplay = 2;
inline constexpr int poolCounter = 3;
inline constexpr int gameNumber = 4;
inline constexpr int versionText = 5;
inline constexpr int intervalSeconds = 6;  // lies over the interval button

// Buttons of the main screen.
inline constexpr int newGameButton = 101;
inline constexpr int startButton = 102;
inline constexpr int speechButton = 103;
inline constexpr int printButton = 104;
inline constexpr int checkBoardButton = 105;
inline constexpr int intervalButton = 106;
inline constexpr int infoPageButton = 107;
inline constexpr int gameModeButton = 108;
inline constexpr int messageButton = 109;
inline constexpr int serverIndicator = 111;

// The check board: its title and one label per number, 401 to 490.
inline constexpr int checkBoardTitle = 400;
constexpr int checkBoardCell(int64_t number) { return checkBoardTitle + static_cast<int>(number); }

// The message panel. The interval panel's tags are in its table of choices.
inline constexpr int acceptMessageButton = 901;
inline constexpr int dropMessageButton = 902;
inline constexpr int firstReadyMadeText = 911;  // 911 to 914: a fixed text each
inline constexpr int clearMessageButton = 915;  // the last of the ready-made row: empties the field

// Panel titles are never found again.
inline constexpr int none = 0;

}  // namespace banko::tags
