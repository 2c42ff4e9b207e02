// Waits until other sessions are blocked on a lock, so a test can order concurrent transactions.
#include "LockWaits.h"

#include <chrono>
#include <thread>

namespace banko::server::test {

bool waitForLockWaiters(postgres::PgConnection& observer, int sessions) {
    static constexpr postgres::PgStatement kWaiting{
        "test_lock_waiters",
        "SELECT count(*) FROM pg_stat_activity WHERE wait_event_type = 'Lock' AND datname = current_database()", 0};
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        auto waiting = observer.run(kWaiting);
        if (waiting && waiting->integer(0, 0).value_or(0) >= sessions) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

}  // namespace banko::server::test
