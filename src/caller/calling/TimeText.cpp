// Writing and reading the "HH:mm:ss" time text.
#include "caller/calling/TimeText.h"

#include <cstdio>

namespace banko {

namespace {

// Two characters at `pos` as a decimal integer with an optional sign; 0 when they are not one.
int64_t pairValue(const std::string& text, size_t pos) {
    if (pos >= text.size()) return 0;
    const std::string pair = text.substr(pos, 2);
    size_t i = 0;
    bool negative = false;
    if (i < pair.size() && (pair[i] == '+' || pair[i] == '-')) {
        negative = pair[i] == '-';
        ++i;
    }
    if (i == pair.size()) return 0;
    int64_t value = 0;
    for (; i < pair.size(); ++i) {
        if (pair[i] < '0' || pair[i] > '9') return 0;
        value = value * 10 + (pair[i] - '0');
    }
    return negative ? -value : value;
}

}  // namespace

std::string timeTextOf(const LocalDateTime& t) {
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", t.hour, t.minute, t.second);
    return text;
}

int64_t secondsOfTimeText(const std::string& timeText) {
    return pairValue(timeText, 0) * 3600 + pairValue(timeText, 3) * 60 + pairValue(timeText, 6);
}

}  // namespace banko
