// The rows or the command tag of a statement that succeeded, read with typed getters.
#include "server/store/postgres/PgResult.h"

#include <charconv>
#include <libpq-fe.h>

namespace banko::server::postgres {

// libpq results are freed with PQclear when result_ lets go of them.
void PgResult::Clear::operator()(pg_result* r) const { PQclear(r); }

PgResult::PgResult(pg_result* result) : result_(result) {}
PgResult::~PgResult() = default;
PgResult::PgResult(PgResult&&) noexcept = default;
PgResult& PgResult::operator=(PgResult&&) noexcept = default;

int PgResult::rows() const { return PQntuples(result_.get()); }
int PgResult::columns() const { return PQnfields(result_.get()); }

// PQcmdTuples gives digits such as "3" for an UPDATE of three rows, and an empty string for
// commands without a count. On empty text from_chars fails and n keeps its 0.
std::int64_t PgResult::affectedRows() const {
    std::string_view tuples = PQcmdTuples(result_.get());
    std::int64_t n = 0;
    std::from_chars(tuples.data(), tuples.data() + tuples.size(), n);
    return n;
}

std::string_view PgResult::command() const { return PQcmdStatus(result_.get()); }

bool PgResult::isNull(int row, int column) const { return PQgetisnull(result_.get(), row, column) != 0; }

std::string_view PgResult::text(int row, int column) const {
    // Text values cannot hold a NUL byte, so the length libpq reports is the whole value.
    return {PQgetvalue(result_.get(), row, column),
            static_cast<std::size_t>(PQgetlength(result_.get(), row, column))};
}

std::optional<std::int64_t> PgResult::integer(int row, int column) const {
    if (isNull(row, column)) return std::nullopt;
    std::string_view t = text(row, column);
    std::int64_t n = 0;
    auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), n);
    // Only text that is wholly an integer in range passes: "42" gives 42, "4.2" stops at the dot,
    // "9223372036854775808" overflows, and "" fails. All of these give nullopt.
    if (error != std::errc() || end != t.data() + t.size() || t.empty()) return std::nullopt;
    return n;
}

// PostgreSQL writes booleans in text form as "t" or "f".
std::optional<bool> PgResult::boolean(int row, int column) const {
    if (isNull(row, column)) return std::nullopt;
    std::string_view t = text(row, column);
    if (t == "t") return true;
    if (t == "f") return false;
    return std::nullopt;
}

}  // namespace banko::server::postgres
