// Waits until other sessions are blocked on a lock, so a test can order concurrent transactions.
#pragma once

#include "server/store/postgres/PgConnection.h"

namespace banko::server::test {

// True once at least `sessions` sessions of the observer's database wait for a lock; false when
// that has not happened within 30 s.
bool waitForLockWaiters(postgres::PgConnection& observer, int sessions);

}  // namespace banko::server::test
