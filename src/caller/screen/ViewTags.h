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

// Every button's tag, of a type of its own so that a button is always named, never numbered.
// What each button is and does is its row in the table of buttons (ButtonSpec.h).
enum ButtonTag : int {
    // The main screen.
    newGame = 101,
    startPause = 102,
    speech = 103,
    print = 104,
    checkBoard = 105,
    interval = 106,
    infoPage = 107,
    gameMode = 108,
    message = 109,
    serverLink = 111,  // the indicator of the link to the game server

    // The interval panel: a choice of seconds each (IntervalChoices.h).
    seconds6 = 602,
    seconds7 = 603,
    seconds8 = 604,
    seconds10 = 605,
    seconds12 = 606,
    seconds14 = 607,
    seconds16 = 608,
    seconds18 = 609,
    seconds20 = 610,

    // The message panel.
    acceptMessage = 901,
    dropMessage = 902,
    readyMadeText1 = 911,  // 911 to 914: a ready-made text each (ReadyMadeTexts.h)
    readyMadeText2 = 912,
    readyMadeText3 = 913,
    readyMadeText4 = 914,
    clearField = 915,  // beside the ready-made texts: empties the field
};

// The check board: its title and one label per number, 401 to 490.
inline constexpr int checkBoardTitle = 400;
constexpr int checkBoardCell(int64_t number) { return checkBoardTitle + static_cast<int>(number); }

// Panel titles are never found again.
inline constexpr int none = 0;

}  // namespace banko::tag
