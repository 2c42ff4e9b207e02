// The game record a caller reports under its game number, and the fields of the posts by name.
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

// The fields the endpoints' form items carry: the record's, and the serial of a card asked for.
enum class Field { status, lastNumber, gameNo, timeText, playerMessage, cardSerial };

// Everything a post may carry, so that one table entry can name any of it.
struct PostValues {
    GameRecord record{};
    std::string cardSerial{};  // as the caller typed it, e.g. "0012-3"
};

// The text for a field; Values is PostValues or const PostValues.
template <class Values>
auto& valueOf(Values& values, Field field) {
    switch (field) {
        case Field::status: return values.record.status;
        case Field::lastNumber: return values.record.lastNumber;
        case Field::gameNo: return values.record.gameNo;
        case Field::timeText: return values.record.timeText;
        case Field::playerMessage: return values.record.playerMessage;
        case Field::cardSerial: return values.cardSerial;
    }
    return values.record.status;  // not reached: every field is named above
}

}  // namespace banko::protocol
