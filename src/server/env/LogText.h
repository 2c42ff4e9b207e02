// Makes outside text safe to put in a log line.
#pragma once

#include <string>
#include <string_view>

namespace banko::server {

// Control bytes, bytes from 0x80 up, quotes and backslashes become \xNN. Output longer than
// maxBytes is cut at a whole escape and ends in "...".
std::string escapeForLog(std::string_view text, std::size_t maxBytes = std::string_view::npos);

}  // namespace banko::server
