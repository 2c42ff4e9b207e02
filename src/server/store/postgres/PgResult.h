// The rows or the command tag of a statement that succeeded, read with typed getters.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

struct pg_result;

namespace banko::server::postgres {

// Owns one libpq result. Rows and columns count from 0; a getter called with a row or column
// out of range is a bug (libpq answers as for NULL).
class PgResult {
public:
    explicit PgResult(pg_result* result);  // takes ownership
    ~PgResult();
    PgResult(PgResult&&) noexcept;
    PgResult& operator=(PgResult&&) noexcept;

    int rows() const;
    int columns() const;
    // The rows an INSERT, UPDATE or DELETE touched (0 for other commands).
    std::int64_t affectedRows() const;
    // The command tag: "INSERT 0 1", "COMMIT", "ROLLBACK", ...
    std::string_view command() const;

    bool isNull(int row, int column) const;
    // The value as the server wrote it; empty for NULL. Valid while this result lives.
    std::string_view text(int row, int column) const;
    // nullopt for NULL or for text that is not a whole 64-bit integer.
    std::optional<std::int64_t> integer(int row, int column) const;
    // nullopt for NULL or for anything but PostgreSQL's "t" and "f".
    std::optional<bool> boolean(int row, int column) const;

private:
    struct Clear {
        void operator()(pg_result* r) const;
    };
    std::unique_ptr<pg_result, Clear> result_;
};

}  // namespace banko::server::postgres
