// What the tests ask the database directly: one integer, and whether sessions wait for a lock.
#include "TestQueries.h"

#include <chrono>
#include <thread>

namespace banko::server::test {

std::optional<std::int64_t> queryInteger(postgres::PgConnection& connection, std::string_view sql) {
    auto result = connection.execute(sql);
    if (!result || result->rows() < 1) return std::nullopt;
    return result->integer(0, 0);
}

bool waitForLockWaiters(postgres::PgConnection& observer, int sessions) {
    constexpr std::string_view kWaiting =
        "SELECT count(*) FROM pg_stat_activity WHERE wait_event_type = 'Lock' AND datname = current_database()";
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        if (queryInteger(observer, kWaiting).value_or(0) >= sessions) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

}  // namespace banko::server::test
