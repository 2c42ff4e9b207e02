// The caller's texts in Danish, Norwegian and English, chosen by the device's language code,
// and the names of their places in `arrText`.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "caller/screen/Language.h"
#include "caller/state/TextState.h"

namespace banko {

namespace text {

// The place of each text in `arrText`.
enum Index : size_t {
    newGameReady = 0,     // "Nyt spil klar til start"
    pause = 1,            // "Pause": the info line of a paused game, and spoken
    speechOn = 2,         // "Numrene råbes op"
    speechOff = 3,        // "Jeg tier stille"
    welcome = 4,          // "Velkommen til KUGLESALEN"
    gameRunning = 5,      // "Spillet er i gang"
    noMoreNumbers = 6,    // spoken at the end of a game
    numberWord = 7,       // "Nummer ", with its trailing blank
    chooseInterval = 8,   // the interval panel's title
    gameNumberWord = 9,   // "Spil nummer", before the game number
    gameOver = 10,        // "Spillet er slut"
    shout = 11,           // "!!BANKO!!"
    modeInfoOneRow = 12,  // 12 to 14: the game mode's phrase on the info line, modes 1 to 3
    pausedStatus = 15,    // "Spillet er midlertidigt på pause": the status of a paused game
    yes = 16,
    no = 17,
    modeStatusOneRow = 18,  // 18 to 20: the game mode's phrase in the status, modes 1 to 3
    count = 21,
};

}  // namespace text

// The 21 texts for a language code, index 0 first: "nb" Norwegian, "en" English, "da" and
// every other code (compared exactly, case included) Danish.
std::vector<std::string> textTableFor(const std::string& languageCode);

// Appends the texts of `texts.strLanguage` to `texts.arrText`.
void fillTextTable(TextState& texts);

}  // namespace banko
