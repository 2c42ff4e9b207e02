// The system's clock and log, shared by the whole program.
#include "server/env/ServerEnv.h"

namespace banko::server {

ServerEnv systemEnv() {
    static SystemClock clock;
    static StandardLog log;
    return {clock, log};
}

}  // namespace banko::server
