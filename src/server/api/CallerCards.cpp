// A caller's request for a card by its serial.
#include "server/api/CallerCards.h"

#include "cards/Card.h"
#include "server/game/HallCards.h"

#include <nlohmann/json.hpp>

namespace banko::server {

Reply callerCardReply(const HallCards* cards, std::string_view serialText) {
    // A null cards means the hall has no card key. It is checked before the serial, so that case
    // answers 501 even when the serial is malformed.
    if (!cards) return jsonReply(501, R"({"error":"the game server has no card key"})");
    auto serial = cards::parseSerial(serialText);
    if (!serial) return jsonReply(404, R"({"error":"no card has that serial"})");
    // Unlike the players' lookup, rows takes no code here, and the serial is echoed in its
    // formatted form rather than as sent.
    Reply reply = jsonReply(200, nlohmann::ordered_json{{"serial", cards::formatSerial(*serial)},
                                                        {"rows", cards->rows(*serial)}}
                                     .dump());
    reply.headers.emplace_back("Cache-Control", "no-store");
    return reply;
}

}  // namespace banko::server
