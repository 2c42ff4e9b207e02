// The players' requests that go beyond reading a game: claims with their verdict, card lookups
// and the big screen's QR code.
#pragma once

#include "server/game/ClaimVerdict.h"
#include "server/http/HttpTypes.h"

#include <string>

namespace banko::server {

class GroupCommitWriter;
class HallCards;
class KeyedLimit;

class PlayersApi {
public:
    // The limits count claims per client address and name, and lookups per client address and
    // serial: a hall's players may all share one address. cards is null when the hall has no
    // card key. Everything given must outlive the object.
    struct Setup {
        GroupCommitWriter& writer;
        KeyedLimit& claimLimit;
        KeyedLimit& lookupLimit;
        const HallCards* cards;
        HallLanguage language;
        std::string publicUrl;  // empty: the players' address comes from the request's Host
    };
    explicit PlayersApi(Setup setup);

    // All thread-safe. POST /api/games/{gameNo}/claims with {"name"} or {"name","card","code"};
    // answered after the claim's commit.
    void claim(const std::string& gameNo, const Request& request, Respond& respond);
    // GET /api/cards/{serial}?code=XXXX.
    Reply card(const std::string& serial, const Request& request);
    // GET /api/games/{gameNo}/qr.svg: the players' address for the game, as a QR code.
    Reply qrCode(const std::string& gameNo, const Request& request);

private:
    Setup setup_;
};

// True for a Host header this server may put into the players' address: a host name or an IPv4
// address, or an IPv6 literal in brackets, each with an optional port.
bool isUsableHost(std::string_view host);

}  // namespace banko::server
