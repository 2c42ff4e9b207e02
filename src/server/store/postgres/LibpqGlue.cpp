// Shared by the connection and the listener: the parameters a URL is opened with, and libpq's
// failures turned into PgErrors.
#include "server/store/postgres/LibpqGlue.h"

#include "server/store/postgres/ConnectionUrl.h"

#include <libpq-fe.h>
#include <string_view>

namespace banko::server::postgres::detail {

namespace {

// libpq's message on one line (it breaks long ones, and indents the rest with a tab), for logs
// that keep one line per event.
std::string trimmed(const char* text) {
    std::string_view t = text ? text : "";
    while (!t.empty() && (t.back() == '\n' || t.back() == ' ')) t.remove_suffix(1);
    std::string out;
    for (char c : t) {
        if (c == '\n' || c == '\t') {
            if (!out.empty() && out.back() != ' ') out += ' ';
        } else {
            out += c;
        }
    }
    return out;
}

// Class 08 (connection exception) and 57P0x (the server is shutting down or ended this session)
// mean the session is over, even before libpq has seen the socket close.
bool endsSession(std::string_view sqlState) {
    return sqlState.starts_with("08") || sqlState.starts_with("57P0");
}

}  // namespace

ConnectParams::ConnectParams(const std::string& url, const std::string& connectTimeout) {
    keywords = {"connect_timeout", "keepalives", "keepalives_idle", "keepalives_interval", "keepalives_count",
                "tcp_user_timeout", "fallback_application_name", "dbname", "client_encoding", nullptr};
    values = {connectTimeout.c_str(), "1", "10", "5", "3", "20000", "banko-server", url.c_str(), "UTF8", nullptr};
}

PgError connectionError(pg_conn* connection, const std::string& url) {
    std::string why = connection ? redactedMessage(trimmed(PQerrorMessage(connection)), url) : "out of memory";
    return {PgErrorKind::connection, "", "cannot use " + redactedUrl(url) + ": " + why};
}

PgError statementError(pg_conn* connection, const pg_result* result) {
    PgError error;
    if (const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr) error.sqlState = state;
    error.message = result ? trimmed(PQresultErrorMessage(result)) : "";
    if (error.message.empty()) error.message = trimmed(PQerrorMessage(connection));
    // The server gives every error of its own a SQLSTATE; one without comes from libpq, which
    // could not talk to the server (it may not have marked the connection bad yet).
    const bool fromServer = !error.sqlState.empty();
    error.kind = PQstatus(connection) == CONNECTION_BAD || !fromServer || endsSession(error.sqlState)
                     ? PgErrorKind::connection
                     : PgErrorKind::statement;
    return error;
}

void ignoreNotices(pg_conn* connection) {
    if (connection) PQsetNoticeProcessor(connection, [](void*, const char*) {}, nullptr);
}

}  // namespace banko::server::postgres::detail
