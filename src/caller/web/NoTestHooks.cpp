// The halls' page: its services are the browser's, all of them.
#include "caller/web/TestHooks.h"

namespace banko {

void adjustServicesForTests(Services&) {}

}  // namespace banko
