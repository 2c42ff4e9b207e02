// A stored time as players read it: UTC, ISO 8601 with milliseconds.
#pragma once

#include <cstdint>
#include <string>

namespace banko::server {

// Milliseconds since the Unix epoch as "2026-12-13T19:02:03.123Z".
std::string utcTimeText(std::int64_t epochMs);

}  // namespace banko::server
