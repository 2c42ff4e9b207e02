// One private PostgreSQL cluster per test binary, and a fresh database per test.
#pragma once

#include "server/store/postgres/PgConnection.h"
#include "server/support/PostgresCluster.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace banko::server::test {

// A GoogleTest global environment that starts the cluster before the first test and removes it
// after the last. A binary made with banko_add_postgres_gtest() (tests/server/support/CMakeLists.txt)
// has it registered, and runs as one CTest test so that the cluster starts once.
class PostgresEnvironment : public testing::Environment {
public:
    void SetUp() override;
    void TearDown() override;
    // REQUIRES: the environment is registered and set up (that is, inside a test).
    static PostgresCluster& cluster();
};

// A test with its own empty database on the shared cluster. A test that stops the cluster must
// start it again before it ends.
class PostgresTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    PostgresCluster& cluster() { return PostgresEnvironment::cluster(); }
    TestDatabase& database() { return *database_; }
    // A new connection to the test's database over the socket; throws std::runtime_error when it fails.
    postgres::PgConnection connect();

private:
    std::optional<TestDatabase> database_;
};

}  // namespace banko::server::test
