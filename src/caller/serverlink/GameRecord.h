// What the caller reports to the game server: the game record and the tables it clears.
#pragma once

#include <string>

namespace banko {

// The game record the game server keeps under a game number, the row players follow. Every
// field has a default, so a record may name only the fields it sets.
struct GameRecord {
    std::string status{};      // the status text: the base text, a blank and the game mode's phrase
    std::string lastNumber{};  // the last number drawn as decimal text; "00" after a new game
    std::string gameNo{};
    std::string timeText{};       // a write's "HH:mm:ss" of the draw, or "Nyt spil"; an update keeps the row's
    std::string playerMessage{};  // the caller's message to the players
};

// The game server's two tables of a game number. The table was once named by a text ("Banko"
// or "BankoInfo"), and any text but exactly "Banko" chose the players' records; the only two
// callers, a new game and a start, never passed anything else, so naming the two tables says
// the same without a misspelt text quietly choosing the players' table.
enum class RecordTable {
    Game,     // the game record that writes and updates keep
    Players,  // the players' records that the poll reads
};

}  // namespace banko
