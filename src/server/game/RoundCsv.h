// One round as a spreadsheet reads it: RFC 4180 CSV in UTF-8, with its cells guarded against formulas.
#pragma once

#include "server/game/RoundData.h"

#include <string>
#include <string_view>

namespace banko::server {

// "seq,number,received_at,caller_time" and a line per number, an empty line, then
// "claimed_at,name,card,verdict" and a line per claim; every line ends in CRLF.
std::string roundCsv(const RoundRecord& round);

// One cell: a text that a spreadsheet would take for a formula (it starts with = + - @, a tab or a
// CR) gets a leading ', and a cell holding " , CR or LF is quoted with its quotes doubled.
std::string csvCell(std::string_view text);

}  // namespace banko::server
