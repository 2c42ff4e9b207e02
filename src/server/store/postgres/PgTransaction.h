// BEGIN ... COMMIT on one connection, where a commit whose answer was lost is "unknown", not "failed".
#pragma once

#include "server/store/postgres/PgConnection.h"
#include "server/store/postgres/PgError.h"

#include <optional>
#include <string>

namespace banko::server::postgres {

enum class CommitOutcome {
    committed,  // the server said COMMIT: the work is durable (fsync and synchronous_commit on)
    failed,     // the server rolled it back (an earlier statement failed, a conflict at commit...)
    unknown,    // the connection broke around the COMMIT: it may or may not have been applied
};

struct CommitResult {
    CommitOutcome outcome = CommitOutcome::failed;
    std::optional<PgError> error;  // why, unless committed
};

// Sends COMMIT for the transaction open on connection, however it was begun (BEGIN alone or
// inside a pipeline).
CommitResult commitOpenTransaction(PgConnection& connection);

// A transaction open on a connection; rolled back when it goes without commit(). Work in it is
// run on the connection as usual. Answer a client "done" only for CommitOutcome::committed; for
// unknown, outcomeOf() on a new connection tells what happened.
class PgTransaction {
public:
    // Sends BEGIN. REQUIRES: the connection is not in a transaction, and outlives this object.
    static PgExpected<PgTransaction> begin(PgConnection& connection);

    ~PgTransaction();  // ROLLBACK unless committed or rolled back (a broken connection is left as is)
    PgTransaction(PgTransaction&& other) noexcept;
    PgTransaction& operator=(PgTransaction&&) = delete;

    CommitResult commit();
    PgExpected<void> rollback();

private:
    explicit PgTransaction(PgConnection& connection) : connection_(&connection) {}
    PgConnection* connection_;  // not owned; null once finished
};

// The transaction's id (pg_current_xact_id), which outlives the connection. Take it inside a
// transaction whose COMMIT might be lost, before committing.
PgExpected<std::string> currentTransactionId(PgConnection& connection);

enum class TransactionState { committed, aborted, inProgress };

// What became of a transaction after its connection broke (pg_xact_status). An id too old for
// the server to remember is an error of kind statement. inProgress right after a break means the
// server has not yet noticed it; ask again a little later.
PgExpected<TransactionState> outcomeOf(PgConnection& connection, const std::string& transactionId);

}  // namespace banko::server::postgres
