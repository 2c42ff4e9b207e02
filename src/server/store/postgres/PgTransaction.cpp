// BEGIN ... COMMIT on one connection, where a commit whose answer was lost is "unknown", not "failed".
#include "server/store/postgres/PgTransaction.h"

namespace banko::server::postgres {

PgExpected<PgTransaction> PgTransaction::begin(PgConnection& connection) {
    if (auto begun = connection.execute("BEGIN"); !begun) return begun.error();
    return PgTransaction(connection);
}

PgTransaction::PgTransaction(PgTransaction&& other) noexcept : connection_(other.connection_) {
    other.connection_ = nullptr;
}

PgTransaction::~PgTransaction() {
    if (connection_ && !connection_->broken() && connection_->inTransaction()) (void)connection_->execute("ROLLBACK");
}

CommitResult PgTransaction::commit() {
    PgConnection& connection = *connection_;
    connection_ = nullptr;
    return commitOpenTransaction(connection);
}

CommitResult commitOpenTransaction(PgConnection& connection) {
    // Known to be lost: a COMMIT that is never sent cannot apply, and the server rolls back.
    if (connection.broken())
        return {CommitOutcome::failed, PgError{PgErrorKind::connection, "", "the connection broke before COMMIT"}};
    auto answer = connection.execute("COMMIT");
    if (answer) {
        // COMMIT of a transaction in which a statement failed succeeds with the tag ROLLBACK.
        if (answer->command() == "COMMIT") return {CommitOutcome::committed, std::nullopt};
        return {CommitOutcome::failed, PgError{PgErrorKind::statement, "", "the transaction was rolled back"}};
    }
    // An answer from a healthy connection is the server's refusal; without one the COMMIT may
    // have been applied just before the connection went.
    PgError error = answer.error();
    return {error.kind == PgErrorKind::connection ? CommitOutcome::unknown : CommitOutcome::failed, std::move(error)};
}

PgExpected<void> PgTransaction::rollback() {
    PgConnection& connection = *connection_;
    connection_ = nullptr;
    if (auto done = connection.execute("ROLLBACK"); !done) return done.error();
    return {};
}

PgExpected<std::string> currentTransactionId(PgConnection& connection) {
    static constexpr PgStatement kCurrentId{"banko_current_xact_id", "SELECT pg_current_xact_id()::text", 0};
    auto result = connection.run(kCurrentId);
    if (!result) return result.error();
    return std::string(result->text(0, 0));
}

PgExpected<TransactionState> outcomeOf(PgConnection& connection, const std::string& transactionId) {
    static constexpr PgStatement kStatus{"banko_xact_status", "SELECT pg_xact_status($1::xid8)", 1};
    auto result = connection.run(kStatus, {transactionId});
    if (!result) return result.error();
    if (result->isNull(0, 0))
        return PgError{PgErrorKind::statement, "", "transaction " + transactionId + " is too old to look up"};
    std::string_view status = result->text(0, 0);
    if (status == "committed") return TransactionState::committed;
    if (status == "aborted") return TransactionState::aborted;
    return TransactionState::inProgress;
}

}  // namespace banko::server::postgres
