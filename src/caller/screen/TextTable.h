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
    // The card check panel; the table grows after the 21 texts above, which keep their places.
    cardCheckTitle = 21,   // "Tjek en plade"
    typeSerial = 22,       // the panel's first line: "Skriv pladens nummer"
    cardWord = 23,         // "Plade", before the serial of the card shown
    serialMalformed = 24,  // "Skriv pladens nummer som 0012-3"
    noSuchCard = 25,       // "Ingen plade har nummeret", before the serial
    noCardKey = 26,        // "Der er ikke sat nogen pladenøgle op"
    lookingUp = 27,        // "Henter pladen …"
    lookupFailed = 28,     // the card could not be had (no answer from the server)
    verdictNoRow = 29,     // 29 to 32: the card's complete rows, 0 to 3 ("fuld plade")
    verdictMissing = 33,   // "mangler", before the numbers a card still needs
    verdictAnd = 34,       // "og", before the last of them
    count = 35,
};

}  // namespace text

// The texts for a language code, index 0 first: "nb" Norwegian, "en" English, "da" and
// every other code (compared exactly, case included) Danish.
std::vector<std::string> textTableFor(const std::string& languageCode);

// Appends the texts of `texts.strLanguage` to `texts.arrText`.
void fillTextTable(TextState& texts);

}  // namespace banko
