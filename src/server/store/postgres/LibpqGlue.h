// Shared by the connection and the listener: the parameters a URL is opened with, and libpq's
// failures turned into PgErrors. Internal to this folder.
#pragma once

#include "server/store/postgres/PgError.h"

#include <string>
#include <vector>

struct pg_conn;
struct pg_result;

namespace banko::server::postgres::detail {

// Keyword and value lists for PQconnectdbParams / PQconnectStartParams (with expand_dbname = 1),
// each ending in nullptr. Before the URL: defaults it may override (a connect timeout for
// blocking connects, TCP keepalives that notice a silent peer within about 25 s, and a limit of
// 20 s on data left unacknowledged, so that a statement sent to a vanished server fails instead
// of waiting for TCP's retries); after it: what it may not (UTF-8 text). The pointers point into
// `url`, `connectTimeout` and static text.
struct ConnectParams {
    // connectTimeout: whole seconds, as text.
    explicit ConnectParams(const std::string& url, const std::string& connectTimeout = "10");
    std::vector<const char*> keywords;
    std::vector<const char*> values;
};

// The connection could not be made or has broken; the message names the URL without its secrets.
PgError connectionError(pg_conn* connection, const std::string& url);

// Why a statement failed: a broken connection (the server's goodbye, or no answer at all), or the
// server's error with its SQLSTATE.
PgError statementError(pg_conn* connection, const pg_result* result);

// Drops the server's notices and warnings ("already exists, skipping"), which libpq would print on
// standard error; what matters comes back as an error.
void ignoreNotices(pg_conn* connection);

}  // namespace banko::server::postgres::detail
