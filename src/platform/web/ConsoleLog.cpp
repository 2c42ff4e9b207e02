// One console line per log line.
#include "platform/web/ConsoleLog.h"

#include <emscripten.h>

namespace banko {

namespace {

EM_JS(void, bankoConsoleLine, (const char* text), { console.log(UTF8ToString(text)); });

}  // namespace

void ConsoleLog::line(const std::string& text) { bankoConsoleLine(text.c_str()); }

}  // namespace banko
