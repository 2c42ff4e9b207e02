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
    cardCheck = 110,   // opens the card check panel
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

    // The card check panel: its digit pad (CardCheckPad.h), and its close button.
    padDigit0 = 750,  // 750 to 759: the digits 0 to 9
    padDigit1 = 751,
    padDigit2 = 752,
    padDigit3 = 753,
    padDigit4 = 754,
    padDigit5 = 755,
    padDigit6 = 756,
    padDigit7 = 757,
    padDigit8 = 758,
    padDigit9 = 759,
    padDelete = 760,  // deletes the last character typed
    padLookUp = 761,  // looks up the card typed
    closeCardCheck = 762,
};

// The check board: its title and one label per number, 401 to 490.
inline constexpr int checkBoardTitle = 400;
constexpr int checkBoardCell(int64_t number) { return checkBoardTitle + static_cast<int>(number); }

// The card check panel: its line (what to type, a refusal or the verdict), the serial of the
// card shown, and the card's cells, row 0 to 2 and column 0 to 8 as on paper: 711 to 739.
inline constexpr int cardCheckLine = 700;
inline constexpr int cardCheckSerial = 701;
constexpr int cardCheckCell(int row, int column) { return 711 + row * 10 + column; }

// Panel titles are never found again.
inline constexpr int none = 0;

}  // namespace banko::tag
