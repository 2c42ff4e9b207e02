// Gives a test binary the shared PostgreSQL cluster; banko_add_postgres_gtest() adds this file.
#include "server/support/PostgresEnvironment.h"

namespace {

// GoogleTest owns the environment and runs it around all the binary's tests.
testing::Environment* const postgresEnvironment =
    testing::AddGlobalTestEnvironment(new banko::server::test::PostgresEnvironment);

}  // namespace
