// The players' requests that go beyond reading a game: claims with their verdict, card lookups
// and the big screen's QR code.
#include "server/api/PlayersApi.h"

#include "server/game/FormBody.h"
#include "server/game/HallCards.h"
#include "server/game/Validation.h"
#include "server/guard/ClientAddress.h"
#include "server/guard/HallRegistry.h"
#include "server/guard/PlayerLimits.h"
#include "server/qr/QrCodeSvg.h"
#include "server/store/GroupCommitWriter.h"
#include "server/store/ReadPool.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>

namespace banko::server {
namespace {

using json = nlohmann::json;

// Every limit answers alike: wait a minute.
Reply tooMany(std::string body) { return retryAfter(jsonReply(429, std::move(body)), 60); }

// application/json, with or without parameters (charset=utf-8). A web page can send another
// site only what a form could, without asking first: form encodings and text/plain.
bool isJson(std::string_view contentType) {
    std::string_view type = contentType.substr(0, contentType.find(';'));
    while (!type.empty() && (type.back() == ' ' || type.back() == '\t')) type.remove_suffix(1);
    while (!type.empty() && (type.front() == ' ' || type.front() == '\t')) type.remove_prefix(1);
    constexpr std::string_view json = "application/json";
    return type.size() == json.size() && std::equal(type.begin(), type.end(), json.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == b;
           });
}

// A wrong code and a serial that is no card's get the same answer, so that no answer tells
// which serials exist or how close a guess came.
Reply noSuchCard() { return jsonReply(404, R"({"error":"no card with that serial and code"})"); }

// The card and code of a claim's body: nothing when it names none, the serial and code when it
// names one; a refusal for a card without code (or the other way round) or a card that is no serial.
struct NamedCard {
    std::optional<cards::Serial> serial;
    std::string code;
    std::optional<Reply> refusal;
};

NamedCard namedCard(const json& body) {
    auto card = body.find("card");
    auto code = body.find("code");
    if (card == body.end() && code == body.end()) return {};
    if (card == body.end() || code == body.end() || !card->is_string() || !code->is_string())
        return {std::nullopt, {}, jsonReply(400, R"({"error":"card and code go together, both as text"})")};
    auto serial = cards::parseSerial(card->get_ref<const std::string&>());
    if (!serial) return {std::nullopt, {}, jsonReply(400, R"({"error":"card must be a serial as on the card: SSSS-C"})")};
    return {serial, code->get<std::string>(), std::nullopt};
}

// The key the limits count a client under: the default hall's as ever, another hall's apart from
// it, so that one hall's players never use up another's allowance.
std::string limitKeyIn(const HallEntry& hall, const std::string& client) {
    const std::string key = limitKey(client);
    return hall.id == kDefaultHall ? key : std::to_string(hall.id) + "/" + key;
}

std::shared_ptr<const HallEntry> defaultHallOf(const PlayersApi::Setup& setup) {
    auto hall = std::make_shared<HallEntry>();
    // Not owned: the setup's cards outlive the object.
    hall->cards = std::shared_ptr<const HallCards>(std::shared_ptr<void>(), setup.cards);
    hall->language = setup.language;
    return hall;
}

}  // namespace

PlayersApi::PlayersApi(Setup setup) : setup_(std::move(setup)), defaultHall_(defaultHallOf(setup_)) {}

void PlayersApi::claim(const HallEntry& hall, const std::string& gameNo, const Request& request, Respond& respond) {
    if (!isGameNumber(gameNo)) return respond(jsonReply(400, R"({"error":"the game number must be six digits"})"));
    if (!isJson(request.contentType))
        return respond(jsonReply(415, R"({"error":"send the claim as application/json"})"));
    json body = json::parse(request.body, nullptr, false);
    if (body.is_discarded() || !body.is_object()) return respond(jsonReply(400, R"({"error":"the body must be a JSON object"})"));
    auto it = body.find("name");
    std::optional<std::string> name;
    if (it != body.end() && it->is_string()) name = claimName(it->get_ref<const std::string&>());
    if (!name)
        return respond(jsonReply(
            400, R"({"error":"name must be 1 to 40 printable characters, one of them visible, without & = % +, middle dots or format characters"})"));
    NamedCard named = namedCard(body);
    if (named.refusal) return respond(std::move(*named.refusal));
    setup_.reads.submit([this, cards = hall.cards, claim = AddClaim{GameKey{hall.id, gameNo}, *name, std::nullopt, hall.language},
                         client = limitKeyIn(hall, request.client), serial = named.serial, code = named.code,
                         respond = std::move(respond)]() mutable {
        countAndStore(cards.get(), std::move(claim), client, serial, code, respond);
    });
}

void PlayersApi::countAndStore(const HallCards* cards, AddClaim claim, const std::string& client,
                               const std::optional<cards::Serial>& serial, const std::string& code, Respond& respond) {
    // Only well-formed claims count against the limits; a typo costs a player nothing. Per name,
    // so that players behind one address never take each other's turn; and per address, so that
    // no one floods the caller with shouts under ever new names.
    if (!setup_.limits.claimsPerAddress->allow(client, {}))
        return respond(tooMany(R"({"error":"too many claims from your address, wait a minute"})"));
    if (!setup_.limits.claims->allow(client, claim.name)) {
        setup_.limits.claimsPerAddress->giveBack(client, {});
        return respond(tooMany(R"({"error":"too many claims under this name, wait a minute"})"));
    }
    // Without the hall's key no card can be checked: the shout still goes in, without its card.
    if (serial && cards) claim.card = checkedCard(*cards, client, *serial, code);
    setup_.writer.submit(std::move(claim), [respond = std::move(respond)](const CommandOutcome& outcome) {
        if (outcome.result == CommandResult::done) return respond(jsonReply(201, claimAnswerJson(outcome.verdict)));
        if (outcome.result == CommandResult::noSuchGame) return respond(jsonReply(404, R"({"error":"no such game"})"));
        respond(textReply(503, "storage unavailable, try again\n"));
    });
}

void PlayersApi::card(const HallEntry& hall, const std::string& serialText, const Request& request, Respond& respond) {
    if (!hall.cards)
        return respond(
            jsonReply(501, R"({"error":"this hall checks no cards on the phone: the game server has no card key"})"));
    auto query = decodeForm(request.query);
    const std::string* code = nullptr;
    if (query)
        if (auto it = query->find("code"); it != query->end()) code = &it->second;
    if (!code) return respond(jsonReply(400, R"({"error":"give the card's code as ?code=XXXX"})"));
    auto serial = cards::parseSerial(serialText);
    if (!serial) return respond(noSuchCard());
    setup_.reads.submit([this, cards = hall.cards, serial = *serial, code = *code, client = limitKeyIn(hall, request.client),
                         respond = std::move(respond)] { respond(lookUp(*cards, serial, code, client)); });
}

Reply PlayersApi::lookUp(const HallCards& cards, const cards::Serial& serial, const std::string& code,
                         const std::string& client) {
    // Counted before the code is checked: guessing codes is what the limits are for. A wrong code
    // is taken from the address's budget, which a right one gives back.
    if (!setup_.limits.lookups->allow(client, cards::formatSerial(serial)))
        return tooMany(R"({"error":"too many tries for this card, wait a minute"})");
    if (!setup_.limits.codeFailures->allow(client, {}))
        return tooMany(R"({"error":"too many wrong codes from your address, wait a while"})");
    auto rows = cards.rows(serial, code);
    if (!rows) return noSuchCard();
    setup_.limits.codeFailures->giveBack(client, {});
    Reply reply = jsonReply(200, nlohmann::ordered_json{{"serial", cards::formatSerial(serial)}, {"rows", *rows}}.dump());
    reply.headers.emplace_back("Cache-Control", "no-store");
    return reply;
}

std::optional<ClaimedCard> PlayersApi::checkedCard(const HallCards& cards, const std::string& client,
                                                   const cards::Serial& serial, std::string_view code) {
    if (!setup_.limits.codeFailures->allow(client, {})) return std::nullopt;
    auto rows = cards.rows(serial, code);
    if (rows) setup_.limits.codeFailures->giveBack(client, {});
    return ClaimedCard{serial, std::move(rows)};
}

Reply PlayersApi::qrCode(const HallEntry& hall, const std::string& gameNo, const Request& request) {
    if (!isGameNumber(gameNo)) return textReply(400, "the game number must be six digits\n");
    std::string base = setup_.publicUrl;
    if (base.empty()) {
        // The Host is the client's word: only a plain host and port may go into the code.
        if (!isUsableHost(request.host))
            return textReply(400, "the Host header must be a host name or address with an optional port\n");
        base = (request.tls ? "https://" : "http://") + request.host;
    }
    QrSvgResult qr = qrCodeSvg(base + hall.addressPrefix() + "/?game=" + gameNo);
    if (!qr.error.empty()) {
        setup_.env.log.error("banko-server: no QR code: " + qr.error);
        return textReply(500, "the QR code could not be made\n");
    }
    Reply reply;
    reply.contentType = "image/svg+xml";
    reply.body = std::move(qr.svg);
    reply.headers.emplace_back("Cache-Control", "no-cache");
    reply.headers.emplace_back("X-Content-Type-Options", "nosniff");
    return reply;
}

bool isUsableHost(std::string_view host) {
    if (host.empty() || host.size() > 260) return false;
    std::string_view name = host;
    std::string_view port;
    if (host.front() == '[') {
        auto close = host.find(']');
        if (close == std::string_view::npos || close < 3) return false;
        name = host.substr(1, close - 1);
        if (name.find_first_not_of("0123456789abcdefABCDEF:.") != std::string_view::npos) return false;
        std::string_view rest = host.substr(close + 1);
        if (!rest.empty() && rest.front() != ':') return false;
        port = rest.empty() ? rest : rest.substr(1);
        if (!rest.empty() && port.empty()) return false;
    } else {
        auto colon = host.find(':');
        name = host.substr(0, colon);
        if (colon != std::string_view::npos) {
            port = host.substr(colon + 1);
            if (port.empty()) return false;
        }
        if (name.empty() || name.size() > 253 || name.front() == '-' || name.front() == '.') return false;
        if (name.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-") != std::string_view::npos)
            return false;
    }
    return port.size() <= 5 && port.find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace banko::server
