// Reading Date and performance.now().
#include "platform/web/WebClock.h"

#include <emscripten.h>

#include <array>
#include <cmath>

namespace banko {

namespace {

// year, month (1..12), day, hour, minute, second of the local time now.
EM_JS(void, bankoLocalTime, (int* out), {
    const now = new Date();
    HEAP32.set(
        [ now.getFullYear(), now.getMonth() + 1, now.getDate(), now.getHours(), now.getMinutes(), now.getSeconds() ],
        out >> 2);
});

}  // namespace

LocalDateTime WebClock::now() {
    std::array<int, 6> fields{};
    bankoLocalTime(fields.data());
    return {fields[0], fields[1], fields[2], fields[3], fields[4], fields[5]};
}

int64_t WebClock::steadySeconds() { return static_cast<int64_t>(std::floor(emscripten_get_now() / 1000.0)); }

}  // namespace banko
