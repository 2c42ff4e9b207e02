// A caller's card request and its reply.
#include "caller/serverlink/CardRequest.h"

#include <nlohmann/json.hpp>

#include "caller/serverlink/GameServerRequests.h"
#include "form/FormCodec.h"
#include "protocol/PostCodec.h"

namespace banko {

namespace {

// Used only by the card request; a record post waits 60 seconds.
constexpr double kCardTimeoutSeconds = 10.0;

// The rows of a reply's "rows", or nothing when they are not three rows of five numbers 1-90.
std::optional<cards::CardRows> rowsOf(const nlohmann::json& rows) {
    // Any shape error rejects the whole card rather than one row: a wrong row count here, or a
    // non-array or wrong-length row below.
    if (!rows.is_array() || rows.size() != static_cast<std::size_t>(cards::kRows)) return std::nullopt;
    // Zero-filled until each cell is written; it is returned only after every cell has passed.
    cards::CardRows read{};
    for (std::size_t r = 0; r < read.size(); ++r) {
        const nlohmann::json& row = rows[r];
        if (!row.is_array() || row.size() != static_cast<std::size_t>(cards::kNumbersPerRow)) return std::nullopt;
        for (std::size_t i = 0; i < read[r].size(); ++i) {
            // Floats such as 5.0 and numeric strings such as "5" are refused; only JSON integers
            // pass.
            if (!row[i].is_number_integer()) return std::nullopt;
            const auto number = row[i].get<long long>();
            // A 0 or a 91 anywhere makes the card unreadable, so readCardReply reports Failed.
            if (number < 1 || number > 90) return std::nullopt;
            read[r][i] = static_cast<int>(number);
        }
    }
    return read;
}

}  // namespace

HttpRequest gameServerCardRequest(const ServerConfig& config, const cards::Serial& serial) {
    HttpRequest request;
    request.url = gameServerUrl(config, protocol::Endpoint::card);
    // The method comes from the protocol's table for the card endpoint, not from this function.
    request.method = std::string(protocol::specOf(protocol::Endpoint::card).method);
    request.headers.emplace_back("Content-Type", kFormContentType);
    request.headers.emplace_back(protocol::kSecretHeader, config.secretWord);
    request.body = formBody(
        protocol::encode(protocol::Endpoint::card, protocol::PostValues{.cardSerial = cards::formatSerial(serial)}));
    request.timeoutSeconds = kCardTimeoutSeconds;
    return request;
}

CardReply readCardReply(const HttpResult& result, const cards::Serial& asked) {
    // Order matters: a transport error is Failed before any status is read, and 404 and 501 are
    // judged without looking at a body.
    if (result.error) return {CardReplyKind::Failed};
    if (result.status == 404) return {CardReplyKind::NoSuchCard};
    if (result.status == 501) return {CardReplyKind::NoCardKey};
    if (result.status != 200 || !result.body) return {CardReplyKind::Failed};
    // Parsing without exceptions gives a discarded value on bad JSON, which is no object and so
    // falls to Failed below.
    const nlohmann::json reply = nlohmann::json::parse(*result.body, nullptr, false);
    if (!reply.is_object()) return {CardReplyKind::Failed};
    const auto serial = reply.find("serial");
    const auto rows = reply.find("rows");
    // The echoed serial must equal the one asked, compared as a JSON string, so a reply for
    // another card or a serial sent as a number is Failed.
    if (serial == reply.end() || rows == reply.end() || *serial != cards::formatSerial(asked))
        return {CardReplyKind::Failed};
    const std::optional<cards::CardRows> read = rowsOf(*rows);
    if (!read) return {CardReplyKind::Failed};
    return {CardReplyKind::Found, *read};
}

}  // namespace banko
