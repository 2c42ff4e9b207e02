// Connections to one database for threads that take turns: lent out one at a time, made on demand.
#pragma once

#include "server/store/postgres/PgConnection.h"
#include "server/store/postgres/PgError.h"

#include <chrono>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace banko::server::postgres {

// Thread-safe. Each lease holds a connection of its own for as long as it lives; a connection
// that broke, or was left inside a transaction, is closed rather than lent again. While the
// database cannot be reached, a lease fails at once instead of waiting for a connect of its own
// when it comes within `retryPause` of a failed attempt, or while another thread is connecting:
// the callers (I/O threads, the writer) answer 503 quickly, at most one of them waits for a
// server that does not answer (up to the connect timeout, 3 s unless the URL says otherwise),
// and the database is not hammered.
class PgConnectionPool {
public:
    class Lease {
    public:
        Lease(Lease&&) noexcept = default;
        Lease& operator=(Lease&&) noexcept = default;
        ~Lease();
        PgConnection& operator*() { return *connection_; }
        PgConnection* operator->() { return connection_.get(); }

    private:
        friend class PgConnectionPool;
        Lease(PgConnectionPool* pool, std::unique_ptr<PgConnection> connection)
            : pool_(pool), connection_(std::move(connection)) {}
        PgConnectionPool* pool_;
        std::unique_ptr<PgConnection> connection_;
    };

    // sessionSetup: fixed SQL run on each new connection before its first use (SET ...), or empty.
    explicit PgConnectionPool(std::string url, std::string sessionSetup = {},
                              std::chrono::milliseconds retryPause = std::chrono::milliseconds(250));
    ~PgConnectionPool();  // REQUIRES: no lease outlives the pool
    PgConnectionPool(const PgConnectionPool&) = delete;
    PgConnectionPool& operator=(const PgConnectionPool&) = delete;

    // An idle connection, or a new one; errors of kind connection when none can be had.
    PgExpected<Lease> lease();

    // Runs one statement on a lent connection; when that connection turns out to have broken
    // while idle (the database restarted), once more on a new one.
    PgExpected<PgResult> run(const PgStatement& statement, std::initializer_list<PgValue> values);

private:
    void giveBack(std::unique_ptr<PgConnection> connection);

    const std::string url_;
    const std::string sessionSetup_;
    const std::chrono::milliseconds retryPause_;
    std::mutex mutex_;
    std::vector<std::unique_ptr<PgConnection>> idle_;
    std::chrono::steady_clock::time_point failedAt_{};
    std::string failure_;
    bool connecting_ = false;
};

}  // namespace banko::server::postgres
