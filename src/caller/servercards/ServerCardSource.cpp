// Asking the game server for a card and handing its answer to the card check.
#include "caller/servercards/ServerCardSource.h"

#include <utility>

#include "caller/serverlink/CardRequest.h"

namespace banko {

// Keeps references to the client and config, not copies, so both must outlive every lookup's
// reply; onLinkDown may be empty.
ServerCardSource::ServerCardSource(HttpClient& http, const ServerConfig& config, LinkDown onLinkDown)
    : http(http), config(config), onLinkDown(std::move(onLinkDown)) {}

void ServerCardSource::lookUp(const cards::Serial& serial, Answer answer) {
    // The completion copies the serial and takes ownership of the answer, so neither depends on
    // the caller's objects once lookUp returns; each case of the switch, or the fall-through after
    // it, calls answer exactly once.
    http.send(gameServerCardRequest(config, serial),
              [this, serial, answer = std::move(answer)](const HttpResult& result) {
                  const CardReply reply = readCardReply(result, serial);
                  switch (reply.kind) {
                      case CardReplyKind::Found: answer(reply.rows); return;
                      case CardReplyKind::NoSuchCard:
                          answer(Unexpected<CardLookupFailure>{CardLookupFailure::NoSuchCard});
                          return;
                      case CardReplyKind::NoCardKey:
                          answer(Unexpected<CardLookupFailure>{CardLookupFailure::NoCardKey});
                          return;
                      case CardReplyKind::Failed: break;
                  }
                  // Only a Failed reply reports the link down, since a 404 or 501 means the server
                  // did answer; the report runs before the answer is given.
                  if (onLinkDown) onLinkDown();
                  answer(Unexpected<CardLookupFailure>{CardLookupFailure::NoAnswer});
              });
}

}  // namespace banko
