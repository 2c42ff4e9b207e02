// What the server is handed from outside instead of reaching for it: the clock and the log.
#pragma once

#include "server/env/Clock.h"
#include "server/env/Log.h"

namespace banko::server {

// Both must outlive everything they are handed to. A test hands in a clock it moves itself and
// a log it reads; the program hands in the system's (systemEnv()).
struct ServerEnv {
    Clock& clock;
    Log& log;
};

// The system's clocks and the standard streams; they live as long as the program.
ServerEnv systemEnv();

}  // namespace banko::server
