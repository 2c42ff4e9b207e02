// The callers' protocol as one table: each endpoint of the game server with its path, its form
// items in order, whether it needs the callers' secret and what its reply means.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "protocol/GameRecord.h"

namespace banko::protocol {

// Every endpoint lies under this path on the game server's host.
inline constexpr std::string_view kPathPrefix = "/Kuglesalen/Spille/";
// The form field that carries the callers' secret, first in every record post that needs it.
inline constexpr std::string_view kSecretField = "secretWord";
// The header that carries the callers' secret where an endpoint takes it there, out of the form.
inline constexpr std::string_view kSecretHeader = "X-Banko-Secret";

enum class Endpoint {
    write,          // the record with the time of a draw
    update,         // the record without the time; the caller repeats it every second
    deleteGame,     // the game's record
    deletePlayers,  // the players' records of the game
    poll,           // the players' records of the game, read back
    card,           // a card's rows by its serial, worked out from the hall's card key
};

// Where a post carries the callers' secret.
enum class SecretPlace {
    none,        // it needs none
    firstField,  // first in the form, as kSecretField (the posts older callers send)
    header,      // in the kSecretHeader header, never in the form, the URL or the query
    // In the kSecretHeader header, which names the caller's hall; a post without it is the default
    // hall's, as older callers send it with no secret at all.
    headerIfSent,
};

enum class ReplyMeaning {
    storedIsOne,    // exactly "1" when the server stored (or deleted) what was sent; anything else refuses
    playerRecords,  // a JSON array of the game's player records ("ID", "GameNO", "Info1", "Info2")
    cardRows,       // a JSON object: the card's "serial" ("0012-3") and its three "rows" of five numbers
};

// One form item after the secret: its name on the wire and the field it carries.
struct FormItem {
    std::string_view name;
    Field field;
};

struct EndpointSpec {
    Endpoint endpoint;
    std::string_view file;            // the name under kPathPrefix, e.g. "BankoWrite.php"
    std::string_view method;          // every endpoint takes a form post
    std::span<const FormItem> items;  // in the order they are sent
    SecretPlace secret;
    ReplyMeaning reply;
};

// The whole table, one entry per endpoint, in the order of the Endpoint values.
std::span<const EndpointSpec> endpoints();
const EndpointSpec& specOf(Endpoint endpoint);

// The endpoint's path: kPathPrefix and its file.
std::string pathOf(Endpoint endpoint);
// The endpoint a request path names exactly, or nothing.
std::optional<Endpoint> endpointAt(std::string_view path);

}  // namespace banko::protocol
