// One blocking connection to PostgreSQL: prepared statements with text values, fixed SQL, and its health.
#include "server/store/postgres/PgConnection.h"

#include "server/store/postgres/ConnectionUrl.h"
#include "server/store/postgres/LibpqGlue.h"

#include <libpq-fe.h>
#include <vector>

namespace banko::server::postgres {

void PgConnection::Finish::operator()(pg_conn* c) const { PQfinish(c); }

PgConnection::PgConnection(pg_conn* connection) : connection_(connection) {}
PgConnection::~PgConnection() = default;
PgConnection::PgConnection(PgConnection&&) noexcept = default;
PgConnection& PgConnection::operator=(PgConnection&&) noexcept = default;

PgExpected<PgResult> PgConnection::outcome(pg_result* raw) {
    PgResult owned(raw);
    ExecStatusType status = PQresultStatus(raw);
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return owned;
    PgError error = detail::statementError(connection_.get(), raw);
    if (error.kind == PgErrorKind::connection) broken_ = true;
    return error;
}

PgExpected<PgConnection> PgConnection::open(const std::string& url) {
    if (!isPostgresUrl(url))
        return PgError{PgErrorKind::badInput, "", "not a postgresql:// URL: " + redactedUrl(url)};
    detail::ConnectParams params(url);
    PgConnection connection(PQconnectdbParams(params.keywords.data(), params.values.data(), 1));
    if (!connection.connection_ || PQstatus(connection.connection_.get()) != CONNECTION_OK)
        return detail::connectionError(connection.connection_.get(), url);
    detail::ignoreNotices(connection.connection_.get());
    return connection;
}

PgExpected<void> PgConnection::prepare(const PgStatement& statement) {
    std::string name(statement.name);
    if (auto known = prepared_.find(name); known != prepared_.end()) {
        if (known->second == statement.sql) return {};
        return PgError{PgErrorKind::badInput, "", "statement name used for two texts: " + name};
    }
    std::string sql(statement.sql);
    auto result = outcome(PQprepare(connection_.get(), name.c_str(), sql.c_str(), statement.paramCount, nullptr));
    if (!result) return result.error();
    prepared_.emplace(std::move(name), std::move(sql));
    return {};
}

PgExpected<PgResult> PgConnection::run(const PgStatement& statement, std::span<const PgValue> values) {
    if (static_cast<int>(values.size()) != statement.paramCount)
        return PgError{PgErrorKind::badInput, "",
                       std::string(statement.name) + " takes " + std::to_string(statement.paramCount) + " values, not " +
                           std::to_string(values.size())};
    std::vector<const char*> texts;
    texts.reserve(values.size());
    for (const PgValue& value : values) {
        const auto& text = value.text();
        // libpq reads text values up to the first NUL, which would store a shortened value.
        if (text && text->find('\0') != std::string::npos)
            return PgError{PgErrorKind::badInput, "", std::string(statement.name) + ": a text value holds a NUL byte"};
        texts.push_back(text ? text->c_str() : nullptr);
    }
    if (auto prepared = prepare(statement); !prepared) return prepared.error();
    std::string name(statement.name);
    return outcome(
        PQexecPrepared(connection_.get(), name.c_str(), statement.paramCount, texts.data(), nullptr, nullptr, 0));
}

PgExpected<PgResult> PgConnection::run(const PgStatement& statement, std::initializer_list<PgValue> values) {
    return run(statement, std::span<const PgValue>(values.begin(), values.size()));
}

PgExpected<PgResult> PgConnection::execute(std::string_view sql) {
    std::string text(sql);
    return outcome(PQexec(connection_.get(), text.c_str()));
}

bool PgConnection::broken() const { return broken_ || PQstatus(connection_.get()) != CONNECTION_OK; }

bool PgConnection::inTransaction() const {
    PGTransactionStatusType status = PQtransactionStatus(connection_.get());
    return status == PQTRANS_INTRANS || status == PQTRANS_INERROR || status == PQTRANS_ACTIVE;
}

int PgConnection::backendPid() const { return PQbackendPID(connection_.get()); }

}  // namespace banko::server::postgres
