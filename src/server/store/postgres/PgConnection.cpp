// One blocking connection to PostgreSQL: prepared statements with text values, fixed SQL, and its health.
#include "server/store/postgres/PgConnection.h"

#include "server/store/postgres/ConnectionUrl.h"
#include "server/store/postgres/LibpqGlue.h"

#include <cerrno>
#include <libpq-fe.h>
#include <optional>
#include <poll.h>
#include <vector>

namespace banko::server::postgres {

// The deleter lets connection_ call PQfinish on destruction or reset, so a moved-from or failed
// PgConnection needs no cleanup of its own.
void PgConnection::Finish::operator()(pg_conn* c) const { PQfinish(c); }

PgConnection::PgConnection(pg_conn* connection) : connection_(connection) {}
PgConnection::~PgConnection() = default;
PgConnection::PgConnection(PgConnection&&) noexcept = default;
PgConnection& PgConnection::operator=(PgConnection&&) noexcept = default;

// Takes ownership of the result first, so it is cleared on both paths. A null result reads as
// PGRES_FATAL_ERROR and has no SQLSTATE, so statementError classes it as a connection failure.
PgExpected<PgResult> PgConnection::outcome(pg_result* raw) {
    PgResult owned(raw);
    ExecStatusType status = PQresultStatus(raw);
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return owned;
    PgError error = detail::statementError(connection_.get(), raw);
    // broken_ is never cleared; after one connection-kind error, broken() stays true for the rest
    // of this object's life.
    if (error.kind == PgErrorKind::connection) broken_ = true;
    return error;
}

PgExpected<PgConnection> PgConnection::open(const std::string& url, int connectTimeoutSeconds) {
    if (!isPostgresUrl(url))
        return PgError{PgErrorKind::badInput, "", "not a postgresql:// URL: " + redactedUrl(url)};
    const std::string timeout = std::to_string(connectTimeoutSeconds);
    detail::ConnectParams params(url, timeout);
    // Blocks for up to connectTimeoutSeconds; a null connection, libpq's out-of-memory case,
    // reaches connectionError as "out of memory".
    PgConnection connection(PQconnectdbParams(params.keywords.data(), params.values.data(), 1));
    if (!connection.connection_ || PQstatus(connection.connection_.get()) != CONNECTION_OK)
        return detail::connectionError(connection.connection_.get(), url);
    detail::ignoreNotices(connection.connection_.get());
    return connection;
}

// prepared_ maps name to text, so each statement goes to the server once per connection; the same
// name with a different text is refused, since it would otherwise run the text prepared earlier.
PgExpected<void> PgConnection::prepare(const PgStatement& statement) {
    std::string name(statement.name);
    if (auto known = prepared_.find(name); known != prepared_.end()) {
        if (known->second == statement.sql) return {};
        return PgError{PgErrorKind::badInput, "", "statement name used for two texts: " + name};
    }
    std::string sql(statement.sql);
    // With no parameter types given, the server infers each parameter's type from the SQL; the
    // statements' own casts fix it where that would be unclear.
    auto result = outcome(PQprepare(connection_.get(), name.c_str(), sql.c_str(), statement.paramCount, nullptr));
    if (!result) return result.error();
    // Recorded only after the server accepted it, so a failed prepare is tried again on the next
    // call.
    prepared_.emplace(std::move(name), std::move(sql));
    return {};
}

// The pointers point into the values' own strings, so they stay valid only while `values` lives; a
// value with no text is passed as a null pointer, which libpq sends as SQL NULL.
PgExpected<std::vector<const char*>> PgConnection::texts(const PgStatement& statement,
                                                          std::span<const PgValue> values) const {
    if (static_cast<int>(values.size()) != statement.paramCount)
        return PgError{PgErrorKind::badInput, "",
                       std::string(statement.name) + " takes " + std::to_string(statement.paramCount) + " values, not " +
                           std::to_string(values.size())};
    std::vector<const char*> out;
    out.reserve(values.size());
    for (const PgValue& value : values) {
        const auto& text = value.text();
        // libpq reads text values up to the first NUL, which would store a shortened value.
        if (text && text->find('\0') != std::string::npos)
            return PgError{PgErrorKind::badInput, "", std::string(statement.name) + ": a text value holds a NUL byte"};
        out.push_back(text ? text->c_str() : nullptr);
    }
    return out;
}

PgExpected<PgResult> PgConnection::run(const PgStatement& statement, std::span<const PgValue> values) {
    // Values are checked before the statement is prepared, so a wrong count or a NUL byte never
    // reaches the server.
    auto values_ = texts(statement, values);
    if (!values_) return values_.error();
    if (auto prepared = prepare(statement); !prepared) return prepared.error();
    std::string name(statement.name);
    return outcome(PQexecPrepared(connection_.get(), name.c_str(), statement.paramCount, values_->data(), nullptr,
                                  nullptr, 0));
}

// Every value is checked and every statement prepared before the pipeline starts, since PQprepare
// waits for its own answer and libpq does not allow such calls in pipeline mode.
PgExpected<std::vector<PgResult>> PgConnection::runAll(std::span<const PgCall> calls) {
    std::vector<std::vector<const char*>> allTexts;
    allTexts.reserve(calls.size());
    for (const PgCall& call : calls) {
        auto values = texts(*call.statement, call.values);
        if (!values) return values.error();
        // allTexts keeps each call's pointer list alive until its statement has been sent.
        allTexts.push_back(std::move(*values));
        if (auto prepared = prepare(*call.statement); !prepared) return prepared.error();
    }
    pg_conn* c = connection_.get();
    // Non-blocking, so that a long pipeline cannot fill both sockets' buffers and wait for itself.
    if (PQenterPipelineMode(c) != 1 || PQsetnonblocking(c, 1) != 0) {
        broken_ = true;
        return PgError{PgErrorKind::connection, "", "cannot start a pipeline: " + std::string(PQerrorMessage(c))};
    }
    bool sent = true;
    // Sending stops at the first call libpq refuses; the connection then counts as broken.
    for (std::size_t i = 0; sent && i < calls.size(); ++i) {
        std::string name(calls[i].statement->name);
        sent = PQsendQueryPrepared(c, name.c_str(), calls[i].statement->paramCount, allTexts[i].data(), nullptr,
                                   nullptr, 0) == 1;
    }
    // The sync closes the batch: the server runs the statements in order, and after one fails it
    // skips the rest up to the sync.
    sent = sent && PQpipelineSync(c) == 1;
    auto results = sent ? readPipeline(calls.size())
                        : PgExpected<std::vector<PgResult>>(
                              PgError{PgErrorKind::connection, "", "cannot send: " + std::string(PQerrorMessage(c))});
    if (!sent) broken_ = true;
    // Blocking mode comes back in every case; the pipeline is left only when the connection still
    // works, and failing either step marks it broken.
    if (PQsetnonblocking(c, 0) != 0 || (!broken_ && PQexitPipelineMode(c) != 1)) broken_ = true;
    return results;
}

// Waits until the socket is readable, or writable as well when output is pending, and reads
// whatever arrived so that PQisBusy can change. Returns false when there is no socket, poll fails,
// or reading fails.
bool PgConnection::waitForSocket(bool write) {
    pollfd wait{PQsocket(connection_.get()), static_cast<short>(POLLIN | (write ? POLLOUT : 0)), 0};
    if (wait.fd < 0) return false;
    // A silent peer ends the wait through the TCP keepalives the connection was opened with.
    while (::poll(&wait, 1, -1) < 0)
        if (errno != EINTR) return false;
    // A wake-up only for writing returns true without reading; readable input that libpq cannot
    // consume returns false.
    return (wait.revents & POLLIN) == 0 || PQconsumeInput(connection_.get()) == 1;
}

PgExpected<std::vector<PgResult>> PgConnection::readPipeline(std::size_t calls) {
    pg_conn* c = connection_.get();
    std::vector<PgResult> results;
    results.reserve(calls);
    std::optional<PgError> failure;
    auto lost = [&] {
        broken_ = true;
        return PgError{PgErrorKind::connection, "", "the connection broke: " + std::string(PQerrorMessage(c))};
    };
    for (;;) {
        const int unsent = PQflush(c);
        if (unsent < 0) return lost();
        // Unsent output or an incomplete result means the next call would block, so wait on the
        // socket and start the checks again.
        if (unsent > 0 || PQisBusy(c)) {
            if (!waitForSocket(unsent > 0)) return lost();
            continue;
        }
        PGresult* raw = PQgetResult(c);
        // In pipeline mode a null result separates one statement's results from the next, so
        // reading goes on until the sync's own result arrives.
        if (!raw) {
            // Between the results of two statements; nothing left at all means the exchange broke.
            if (PQstatus(c) == CONNECTION_BAD) return lost();
            continue;
        }
        const ExecStatusType status = PQresultStatus(raw);
        if (status == PGRES_PIPELINE_SYNC) {
            PQclear(raw);
            break;
        }
        // The statements after a failed one come back aborted and are counted neither as results
        // nor as failures.
        if (status == PGRES_PIPELINE_ABORTED) {  // skipped after the failure already noted
            PQclear(raw);
            continue;
        }
        auto result = outcome(raw);
        if (result)
            results.push_back(std::move(*result));
        else if (!failure)
            failure = result.error();
        // A broken connection ends the read at once: the statement's own error when it had one,
        // else the connection's message.
        if (broken_) return failure ? *failure : lost();
    }
    // One failure discards all results, including those of statements that succeeded before it.
    if (failure) return *failure;
    // Each call must yield exactly one result; any other count is reported as a statement error,
    // not as a shorter list.
    if (results.size() != calls) return PgError{PgErrorKind::statement, "", "the pipeline answered for "
                                                + std::to_string(results.size()) + " of " + std::to_string(calls) + " statements"};
    return results;
}

PgExpected<PgResult> PgConnection::run(const PgStatement& statement, std::initializer_list<PgValue> values) {
    return run(statement, std::span<const PgValue>(values.begin(), values.size()));
}

PgExpected<PgResult> PgConnection::execute(std::string_view sql) {
    std::string text(sql);
    return outcome(PQexec(connection_.get(), text.c_str()));
}

// True after any connection-kind error seen here, or when libpq itself has marked the connection
// bad.
bool PgConnection::broken() const { return broken_ || PQstatus(connection_.get()) != CONNECTION_OK; }

bool PgConnection::inTransaction() const {
    PGTransactionStatusType status = PQtransactionStatus(connection_.get());
    // ACTIVE means a command is still running; INERROR is a transaction that failed but was not
    // yet rolled back, and both count as in a transaction.
    return status == PQTRANS_INTRANS || status == PQTRANS_INERROR || status == PQTRANS_ACTIVE;
}

// The server process serving this connection; it is the same number a notification carries as
// senderPid when this connection sent it.
int PgConnection::backendPid() const { return PQbackendPID(connection_.get()); }

}  // namespace banko::server::postgres
