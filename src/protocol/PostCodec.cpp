// A caller's post as form fields and back: what the caller sends, and what the server reads of it.
#include "protocol/PostCodec.h"

#include <utility>

#include "protocol/FieldRules.h"

namespace banko::protocol {

namespace {

// The first of the endpoint's items for field whose value fails check, or null.
template <class Check>
const FormItem* firstFailing(const EndpointSpec& spec, const PostValues& values, Field field, Check check) {
    // Only items carrying `field` are tested, in table order, so the error names the first such
    // item, e.g. item3 for a write's game number.
    for (const FormItem& item : spec.items)
        if (item.field == field && !check(valueOf(values, field))) return &item;
    return nullptr;
}

// `values` is taken by value so its strings can be moved into the command. The deletions and the
// poll keep only the game number, and the card lookup only the serial.
Command commandFor(Endpoint endpoint, PostValues values) {
    GameRecord& record = values.record;
    switch (endpoint) {
        case Endpoint::write: return WriteRecord{std::move(record)};
        case Endpoint::update: return UpdateRecord{std::move(record)};
        case Endpoint::deleteGame: return DeleteRecord{std::move(record.gameNo)};
        case Endpoint::deletePlayers: return DeletePlayerRecords{std::move(record.gameNo)};
        case Endpoint::poll: return ReadPlayerRecords{std::move(record.gameNo)};
        case Endpoint::card: return LookUpCard{std::move(values.cardSerial)};
    }
    return ReadPlayerRecords{std::move(record.gameNo)};  // not reached: every endpoint is named above
}

}  // namespace

FormFields encode(Endpoint endpoint, const PostValues& values, std::string_view secret) {
    const EndpointSpec& spec = specOf(endpoint);
    FormFields fields;
    // One slot more than the items, for the secret.
    fields.reserve(spec.items.size() + 1);
    // Only firstField endpoints put the secret in the form, ahead of every item; the other places
    // add nothing of it to the fields.
    if (spec.secret == SecretPlace::firstField) fields.emplace_back(kSecretField, secret);
    // Items follow in table order under their wire names. For a write that gives secretWord, then
    // item1 to item5.
    for (const FormItem& item : spec.items) fields.emplace_back(item.name, valueOf(values, item.field));
    return fields;
}

FormFields encode(Endpoint endpoint, const GameRecord& record, std::string_view secret) {
    // Only the record is set; `cardSerial` stays empty.
    return encode(endpoint, PostValues{.record = record}, secret);
}

// Fields outside the endpoint's items, the secret field included, are not read here.
std::variant<Command, FieldError> decode(Endpoint endpoint, const FieldMap& fields) {
    const EndpointSpec& spec = specOf(endpoint);
    PostValues values;
    for (const FormItem& item : spec.items) {
        const auto it = fields.find(item.name);
        // Every item must be present and valid UTF-8, checked in table order; the first failure is
        // returned.
        if (it == fields.end()) return FieldError{"missing field " + std::string(item.name)};
        if (!isValidUtf8(it->second)) return FieldError{std::string(item.name) + " is not UTF-8 text"};
        valueOf(values, item.field) = it->second;
    }
    // Game numbers are checked before last numbers, so a post bad in both reports the game number.
    if (const FormItem* bad = firstFailing(spec, values, Field::gameNo, isGameNumber))
        return FieldError{std::string(bad->name) + " must be a six-digit game number"};
    if (const FormItem* bad = firstFailing(spec, values, Field::lastNumber, isLastNumber))
        return FieldError{std::string(bad->name) + " must be empty, 00 or a number from 1 to 90"};
    // Status, time and message are checked only for UTF-8 before they reach the command.
    return commandFor(endpoint, std::move(values));
}

}  // namespace banko::protocol
