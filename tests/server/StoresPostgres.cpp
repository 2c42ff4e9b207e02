// This test binary runs its store-parameterised server tests on PostgreSQL (its private cluster).
#include "server/ServerFixture.h"

namespace banko::server::test {

std::vector<StoreKind> storesUnderTest() { return {StoreKind::postgres}; }

}  // namespace banko::server::test
