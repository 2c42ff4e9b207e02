// Connections to one database for threads that take turns: lent out one at a time, made on demand.
#include "server/store/postgres/PgConnectionPool.h"


namespace banko::server::postgres {
namespace {

// A database that answers at all answers a connect within milliseconds.
constexpr int kConnectTimeoutSeconds = 3;

}  // namespace

// A lease that was moved from holds a null connection, so only the lease still holding one hands
// it back. giveBack() then decides whether it goes idle or is closed.
PgConnectionPool::Lease::~Lease() {
    if (pool_ && connection_) pool_->giveBack(std::move(connection_));
}

PgConnectionPool::PgConnectionPool(std::string url, std::string sessionSetup, std::chrono::milliseconds retryPause)
    : url_(std::move(url)), sessionSetup_(std::move(sessionSetup)), retryPause_(retryPause) {}

PgConnectionPool::~PgConnectionPool() = default;

PgExpected<PgConnectionPool::Lease> PgConnectionPool::lease() {
    {
        std::lock_guard lock(mutex_);
        // Idle connections are reused newest first (the back of idle_) before any new connect is
        // tried.
        if (!idle_.empty()) {
            auto connection = std::move(idle_.back());
            idle_.pop_back();
            return Lease(this, std::move(connection));
        }
        // Fail fast for retryPause_ after a failed connect: with 250 ms and a failure at t=0, a
        // lease at t=100 ms gets the stored message at once, while one at t=300 ms connects again.
        // While another thread is connecting after a failure, fail fast too. With no failure on
        // record, several threads may connect at once.
        const bool failedLately = !failure_.empty() && std::chrono::steady_clock::now() - failedAt_ < retryPause_;
        if (failedLately || (connecting_ && !failure_.empty()))
            return PgError{PgErrorKind::connection, "", failure_};
        connecting_ = true;
    }
    // The connect runs outside the lock, so other threads can take idle connections while this one
    // blocks for up to the timeout.
    auto opened = PgConnection::open(url_, kConnectTimeoutSeconds);
    if (opened && !sessionSetup_.empty()) {
        // A failed session setup counts as a failed connect: replacing the connection with its
        // error closes it, and it is never lent.
        if (auto set = opened->execute(sessionSetup_); !set) opened = set.error();
    }
    std::lock_guard lock(mutex_);
    connecting_ = false;
    if (!opened) {
        failure_ = opened.error().message;
        failedAt_ = std::chrono::steady_clock::now();
        return opened.error();
    }
    // Clearing failure_ ends the fast failing, so the next leases connect freely.
    failure_.clear();
    return Lease(this, std::make_unique<PgConnection>(std::move(opened).value()));
}

PgExpected<PgResult> PgConnectionPool::run(const PgStatement& statement, std::initializer_list<PgValue> values) {
    for (int attempt = 0;; ++attempt) {
        auto connection = lease();
        if (!connection) return connection.error();
        auto result = (*connection)->run(statement, values);
        // At most two attempts, and only a connection error earns the second: a refused statement,
        // or a failure on the fresh lease, is returned as it is.
        if (result || result.error().kind != PgErrorKind::connection || attempt == 1) return result;
    }
}

void PgConnectionPool::giveBack(std::unique_ptr<PgConnection> connection) {
    // Returning drops the unique_ptr, closing the connection before the mutex is taken, so other
    // threads never wait on the close.
    if (connection->broken() || connection->inTransaction()) return;  // closed here, outside the lock
    std::lock_guard lock(mutex_);
    idle_.push_back(std::move(connection));
}

}  // namespace banko::server::postgres
