// The players' requests that go beyond reading a game: claims with their verdict, card lookups
// and the big screen's QR code.
#pragma once

#include "server/env/ServerEnv.h"
#include "server/game/ClaimVerdict.h"
#include "server/game/GameData.h"
#include "server/http/HttpTypes.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace banko::server {

class GroupCommitWriter;
class HallCards;
struct HallEntry;
class ReadPool;
struct PlayerLimits;

class PlayersApi {
public:
    // The limits (PlayerLimits.h) count per hall and client address, as a hall's players may all
    // share one: claims per name and in all, lookups per serial, and wrong check codes over all
    // serials, looked up or claimed. cards and language are the default hall's; cards is null when
    // it has no card key. The limits (which may ask a database) and the card checks run on reads.
    // Everything given must outlive the object.
    struct Setup {
        ReadPool& reads;
        GroupCommitWriter& writer;
        const PlayerLimits& limits;
        const HallCards* cards;
        HallLanguage language;
        std::string publicUrl;  // empty: the players' address comes from the request's Host
        ServerEnv env;          // what fails goes to its log
    };
    explicit PlayersApi(Setup setup);

    // The hall of the players' addresses without /h/{short}.
    const HallEntry& defaultHall() const { return *defaultHall_; }

    // All thread-safe, for the hall's players (the hall must outlive the reply). POST
    // /api/games/{gameNo}/claims with {"name"} or {"name","card","code"} as application/json (so
    // no other web site can send one from a player's browser without asking); answered after the
    // claim's commit.
    void claim(const HallEntry& hall, const std::string& gameNo, const Request& request, Respond& respond);
    // GET /api/cards/{serial}?code=XXXX; answered from the read pool once the limits are asked.
    void card(const HallEntry& hall, const std::string& serial, const Request& request, Respond& respond);
    // GET /api/games/{gameNo}/qr.svg: the players' address for the game, as a QR code.
    Reply qrCode(const HallEntry& hall, const std::string& gameNo, const Request& request);

private:
    // The claimed card as checked against its code, or nothing when the client has no wrong codes
    // left to spend: the claim then goes in without its card, and its answer tells nothing of the code.
    std::optional<ClaimedCard> checkedCard(const HallCards& cards, const std::string& client,
                                           const cards::Serial& serial, std::string_view code);
    // The limits, then the claim to the writer. On the read pool.
    void countAndStore(const HallCards* cards, AddClaim claim, const std::string& client,
                       const std::optional<cards::Serial>& serial, const std::string& code, Respond& respond);
    // The limits, then the card's rows for its code. On the read pool.
    Reply lookUp(const HallCards& cards, const cards::Serial& serial, const std::string& code, const std::string& client);

    Setup setup_;
    std::shared_ptr<const HallEntry> defaultHall_;
};

// True for a Host header this server may put into the players' address: a host name or an IPv4
// address, or an IPv6 literal in brackets, each with an optional port.
bool isUsableHost(std::string_view host);

}  // namespace banko::server
