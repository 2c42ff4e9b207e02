// One blocking connection to PostgreSQL: prepared statements with text values, fixed SQL, and its health.
#pragma once

#include "server/store/postgres/PgError.h"
#include "server/store/postgres/PgResult.h"
#include "server/store/postgres/PgStatement.h"

#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct pg_conn;

namespace banko::server::postgres {

// Used by one thread at a time. Every call blocks until the server answers or the connection
// breaks; after an error of kind `connection` the object is of no further use (broken() is true).
class PgConnection {
public:
    // Connects with a postgresql:// or postgres:// URL (anything else is refused as badInput).
    // Waits at most the URL's connect_timeout, connectTimeoutSeconds unless it says otherwise.
    // Text travels as UTF-8 whatever the URL asks. Error messages show the URL through redactedUrl().
    static PgExpected<PgConnection> open(const std::string& url, int connectTimeoutSeconds = 10);

    ~PgConnection();
    PgConnection(PgConnection&&) noexcept;
    PgConnection& operator=(PgConnection&&) noexcept;

    // Runs a prepared statement with its values (as many as statement.paramCount), preparing it
    // first when this connection has not yet. Values are never spliced into SQL text.
    PgExpected<PgResult> run(const PgStatement& statement, std::span<const PgValue> values);
    PgExpected<PgResult> run(const PgStatement& statement, std::initializer_list<PgValue> values = {});

    // Runs the calls in order in one exchange with the server (pipeline mode), instead of one
    // round trip each. The server stops at the first that fails, and skips the rest: the
    // results of all of them, or that first failure. Statements the connection has not
    // prepared yet are prepared first. Open a transaction among the calls (or before) if they
    // belong together: outside one, each commits on its own.
    PgExpected<std::vector<PgResult>> runAll(std::span<const PgCall> calls);

    // Runs fixed SQL text: one or more statements without parameters (BEGIN, migration steps,
    // NOTIFY with a constant channel...). REQUIRES: sql is text of the program, never built from
    // input; for input use run().
    PgExpected<PgResult> execute(std::string_view sql);

    // The connection is gone (the server ended it, or the network), or a call failed with an
    // error of kind connection; open a new one.
    bool broken() const;
    // Inside BEGIN ... COMMIT/ROLLBACK, whether or not a statement in it has failed.
    bool inTransaction() const;
    // The server process serving this connection (what pg_terminate_backend takes).
    int backendPid() const;

private:
    struct Finish {
        void operator()(pg_conn* c) const;
    };
    explicit PgConnection(pg_conn* connection);
    PgExpected<void> prepare(const PgStatement& statement);
    // The texts of values as libpq takes them, or why they cannot be sent.
    PgExpected<std::vector<const char*>> texts(const PgStatement& statement, std::span<const PgValue> values) const;
    // runAll() once the calls are sent: reads up to the pipeline's end.
    PgExpected<std::vector<PgResult>> readPipeline(std::size_t calls);
    // Waits until the connection's socket can be read (or written, when `write`); false when it broke.
    bool waitForSocket(bool write);
    // Takes ownership of raw: the result when it succeeded, else why it failed.
    PgExpected<PgResult> outcome(pg_result* raw);

    std::unique_ptr<pg_conn, Finish> connection_;
    // Statement name -> its SQL, for the statements prepared on this connection.
    std::unordered_map<std::string, std::string> prepared_;
    // libpq can report a failed exchange before it marks the connection bad.
    bool broken_ = false;
};

}  // namespace banko::server::postgres
