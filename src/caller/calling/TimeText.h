// The time of day as the caller sends it, "HH:mm:ss", and read back as seconds.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Clock.h"

namespace banko {

// "HH:mm:ss", 24-hour, ASCII digits.
std::string timeTextOf(const LocalDateTime& t);

// Hours, minutes and seconds from the pairs at 0, 3 and 6, each a decimal integer with an
// optional sign; a pair that is not one reads as 0.
int64_t secondsOfTimeText(const std::string& timeText);

}  // namespace banko
