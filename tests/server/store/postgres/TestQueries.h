// What the tests ask the database directly: one integer, and whether sessions wait for a lock.
#pragma once

#include "server/store/postgres/PgConnection.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace banko::server::test {

// The integer in the first column of the first row of fixed SQL; nullopt when the query fails.
std::optional<std::int64_t> queryInteger(postgres::PgConnection& connection, std::string_view sql);

// True once at least `sessions` sessions of the observer's database wait for a lock; false when
// that has not happened within 30 s. Lets a test order concurrent transactions.
bool waitForLockWaiters(postgres::PgConnection& observer, int sessions);

}  // namespace banko::server::test
