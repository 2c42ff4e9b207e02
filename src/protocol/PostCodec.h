// A caller's post as form fields and back: what the caller sends, and what the server reads of it.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>

#include "form/FormCodec.h"
#include "protocol/Endpoints.h"
#include "protocol/GameRecord.h"

namespace banko::protocol {

// A post's form fields by name, as the server reads them once it has refused a name given twice.
using FieldMap = std::map<std::string, std::string, std::less<>>;

// The form fields of a post to endpoint: the secret first when the endpoint takes it as its first
// field, then the endpoint's items taken from values, in the table's order. A field the endpoint
// does not carry is not sent; a secret the endpoint takes in its header is left to the request.
FormFields encode(Endpoint endpoint, const PostValues& values, std::string_view secret = {});
// The same for a post that carries a record's fields only.
FormFields encode(Endpoint endpoint, const GameRecord& record, std::string_view secret = {});

// What a post asks of the game server, one type per endpoint.
struct WriteRecord {
    GameRecord record;
};
struct UpdateRecord {
    GameRecord record;  // without a time: an update keeps the record's own
};
struct DeleteRecord {
    std::string gameNo;
};
struct DeletePlayerRecords {
    std::string gameNo;
};
struct ReadPlayerRecords {
    std::string gameNo;
};
struct LookUpCard {
    std::string serial;  // as sent: the server reads it as a serial, or finds no card
};
using Command =
    std::variant<WriteRecord, UpdateRecord, DeleteRecord, DeletePlayerRecords, ReadPlayerRecords, LookUpCard>;

// Why a post's fields were refused, naming the field: the text of the refusal.
struct FieldError {
    std::string message;
};

// Reads the endpoint's items from fields; the secret is not looked at, which is the server's own
// check. Every item must be there and be UTF-8 text; then a game number must be six digits and a
// last number "", "00" or 1-90.
std::variant<Command, FieldError> decode(Endpoint endpoint, const FieldMap& fields);

}  // namespace banko::protocol
