// The tags of the views that are found again after they are built; 0 is no tag.
#pragma once

#include <cstdint>

namespace banko::tag {

// Labels of the main screen.
inline constexpr int infoLine = 1;
inline constexpr int numberDisplay = 2;
inline constexpr int poolCounter = 3;
inline constexpr int gameNumber = 4;
inline constexpr int versionText = 5;
inline constexpr int intervalLabel = 6;  // the seconds, over the interval button

// Buttons of the main screen.
inline constexpr int newGame = 101;
inline constexpr int startPause = 102;
inline constexpr int speech = 103;
inline constexpr int print = 104;
inline constexpr int checkBoard = 105;
inline constexpr int interval = 106;
inline constexpr int infoPage = 107;
inline constexpr int gameMode = 108;
inline constexpr int message = 109;
inline constexpr int serverLink = 111;  // the indicator of the link to the game server

// The check board: its title and one label per number, 401 to 490.
inline constexpr int checkBoardTitle = 400;
constexpr int checkBoardCell(int64_t number) { return checkBoardTitle + static_cast<int>(number); }

// The message panel. The interval panel's tags are in its table of choices.
inline constexpr int acceptMessage = 901;
inline constexpr int dropMessage = 902;
inline constexpr int firstReadyMadeText = 911;  // 911 to 914: a fixed text each
inline constexpr int readyMadeTexts = 4;
inline constexpr int clearField = 915;  // beside the ready-made texts: empties the field

// Panel titles are never found again.
inline constexpr int none = 0;

}  // namespace banko::tag
