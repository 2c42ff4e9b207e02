// One private PostgreSQL cluster per test binary, and a fresh database per test.
#include "server/support/PostgresEnvironment.h"

#include <stdexcept>

namespace banko::server::test {

namespace {

std::unique_ptr<PostgresCluster>& sharedCluster() {
    static std::unique_ptr<PostgresCluster> cluster;
    return cluster;
}

}  // namespace

void PostgresEnvironment::SetUp() {
    try {
        sharedCluster() = std::make_unique<PostgresCluster>();
    } catch (const std::exception& e) {
        FAIL() << "cannot start the test cluster: " << e.what();
    }
}

void PostgresEnvironment::TearDown() { sharedCluster().reset(); }

PostgresCluster& PostgresEnvironment::cluster() {
    if (!sharedCluster()) throw std::runtime_error("the PostgreSQL test environment is not registered or did not start");
    return *sharedCluster();
}

void PostgresTest::SetUp() {
    database_.emplace(cluster());
}

void PostgresTest::TearDown() {
    cluster().start();
    database_.reset();
}

postgres::PgConnection PostgresTest::connect() {
    auto connection = postgres::PgConnection::open(database().socketUrl());
    if (!connection) throw std::runtime_error(connection.error().message);
    return std::move(connection).value();
}

}  // namespace banko::server::test
