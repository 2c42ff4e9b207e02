// The seam through which a test build of the page puts services of its own in.
#pragma once

#include "platform/Services.h"

namespace banko {

// Called once with the page's services, before the caller is made from them. The page that
// halls get does nothing here (NoTestHooks.cpp); the browser tests' build replaces the clock,
// the random numbers and the timer with ones the test drives (tests/webcaller/).
void adjustServicesForTests(Services& services);

}  // namespace banko
