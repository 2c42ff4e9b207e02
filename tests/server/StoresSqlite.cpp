// This test binary runs its store-parameterised server tests on SQLite.
#include "server/ServerFixture.h"

namespace banko::server::test {

std::vector<StoreKind> storesUnderTest() { return {StoreKind::sqlite}; }

}  // namespace banko::server::test
