// What the caller reports to the game server: the game record and the tables it clears.
#pragma once

#include "protocol/GameRecord.h"

namespace banko {

// The record as the callers' protocol carries it.
using GameRecord = protocol::GameRecord;

// The game server's two tables of a game number. The table was once named by a text ("Banko"
// or "BankoInfo"), and any text but exactly "Banko" chose the players' records; the only two
// callers, a new game and a start, never passed anything else, so naming the two tables says
// the same without a misspelt text quietly choosing the players' table.
enum class RecordTable {
    Game,     // the game record that writes and updates keep
    Players,  // the players' records that the poll reads
};

}  // namespace banko
