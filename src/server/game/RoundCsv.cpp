// One round as a spreadsheet reads it: RFC 4180 CSV in UTF-8, with its cells guarded against formulas.
#include "server/game/RoundCsv.h"

#include "server/game/UtcTime.h"

#include <initializer_list>

namespace banko::server {
namespace {

// Each cell goes through csvCell, cells are joined by commas, and the line ends in CRLF as RFC
// 4180 asks.
void appendLine(std::string& out, std::initializer_list<std::string_view> cells) {
    bool first = true;
    for (std::string_view cell : cells) {
        if (!first) out += ',';
        first = false;
        out += csvCell(cell);
    }
    out += "\r\n";
}

}  // namespace

std::string csvCell(std::string_view text) {
    std::string cell;
    // The guard quote goes in before the quoting check. For example "=1+1" becomes "'=1+1", and
    // "-5" also gets one.
    if (!text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos) cell += '\'';
    cell += text;
    // The quotes inside are doubled: a"b becomes "a""b".
    if (cell.find_first_of("\",\r\n") == std::string::npos) return cell;
    std::string quoted = "\"";
    for (char c : cell) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

std::string roundCsv(const RoundRecord& round) {
    std::string out;
    // This is only a size estimate of about 64 bytes per line, to spare reallocations.
    out.reserve(64 * (round.numbers.size() + round.claims.size() + 4));
    appendLine(out, {"seq", "number", "received_at", "caller_time"});
    for (const RoundNumber& n : round.numbers)
        appendLine(out, {std::to_string(n.seq), std::to_string(n.number), utcTimeText(n.receivedAtMs), n.callerTime});
    // An empty line parts the numbers table from the claims table.
    out += "\r\n";
    appendLine(out, {"claimed_at", "name", "card", "verdict"});
    for (const RoundClaim& c : round.claims) appendLine(out, {utcTimeText(c.atMs), c.name, c.card, c.verdict});
    return out;
}

}  // namespace banko::server
