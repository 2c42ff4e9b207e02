// The event stream's text: the events that carry a game's state, and the fixed lines around them.
#include "server/push/GameEvents.h"

#include "server/game/GameStateJson.h"

namespace banko::server {
namespace {

GameEvent event(std::string_view name, Revision revision, const std::string& data) {
    std::string text;
    text.reserve(32 + data.size());
    if (!name.empty()) {
        text += "event: ";
        text += name;
        text += '\n';
    }
    text += "id: ";
    text += std::to_string(revision);
    text += "\ndata: ";
    text += data;  // one line: the JSON holds no raw line breaks
    text += "\n\n";
    return {revision, std::make_shared<const std::string>(std::move(text))};
}

// The game number is six digits, so it needs no escaping.
std::string gameNoJson(const std::string& gameNo) { return "{\"gameNo\":\"" + gameNo + "\"}"; }

}  // namespace

GameEvent changeEvent(const std::string& gameNo, const GameSnapshot& snapshot) {
    if (snapshot.game) return event({}, snapshot.revision, gameStateJson(*snapshot.game));
    return event("gone", snapshot.revision, gameNoJson(gameNo));
}

GameEvent openingEvent(const std::string& gameNo, const GameSnapshot& snapshot) {
    if (snapshot.game) return event({}, snapshot.revision, gameStateJson(*snapshot.game));
    return event("waiting", snapshot.revision, gameNoJson(gameNo));
}

}  // namespace banko::server
