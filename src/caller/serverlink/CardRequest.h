// A caller's request for a card by its serial to the game server, and what the reply tells.
#pragma once

#include "caller/serverlink/ServerConfig.h"
#include "cards/Card.h"
#include "cards/CardRows.h"
#include "platform/Http.h"

namespace banko {

// The card's serial in the form, the caller's secret in its header (never in the form or the
// address), and a shorter wait than a record post's, as someone stands waiting for the answer.
HttpRequest gameServerCardRequest(const ServerConfig& config, const cards::Serial& serial);

enum class CardReplyKind {
    Found,       // rows holds the card
    NoSuchCard,  // the server knows no card by that serial
    NoCardKey,   // the server has no card key
    Failed,      // no answer, a refusal (a wrong secret, too many of them) or a reply that is no card
};

struct CardReply {
    CardReplyKind kind;
    cards::CardRows rows{};
};

// A card is found only from a 200 whose JSON names the serial asked for and holds three rows of
// five numbers from 1 to 90.
CardReply readCardReply(const HttpResult& result, const cards::Serial& asked);

}  // namespace banko
