// The game record a caller reports under its game number, and its fields by name.
#pragma once

#include <string>

namespace banko::protocol {

// The game record the game server keeps under a game number, the row players follow. Every
// field has a default, so a record may name only the fields it sets.
struct GameRecord {
    std::string status{};         // the status text: the base text, a blank and the game mode's phrase
    std::string lastNumber{};     // the last number drawn as decimal text; "00" after a new game
    std::string gameNo{};         // six decimal digits
    std::string timeText{};       // a write's "HH:mm:ss" of the draw, or "Nyt spil"; an update keeps the row's
    std::string playerMessage{};  // the caller's message to the players

    bool operator==(const GameRecord&) const = default;
};

// The fields of a record, as the endpoints' form items carry them.
enum class Field { status, lastNumber, gameNo, timeText, playerMessage };

// The record's text for a field; Record is GameRecord or const GameRecord.
template <class Record>
auto& fieldOf(Record& record, Field field) {
    switch (field) {
        case Field::status: return record.status;
        case Field::lastNumber: return record.lastNumber;
        case Field::gameNo: return record.gameNo;
        case Field::timeText: return record.timeText;
        case Field::playerMessage: return record.playerMessage;
    }
    return record.status;  // not reached: every field is named above
}

}  // namespace banko::protocol
