// The rounds' side of the SQLite store's writes: each round step as statements on the write connection.
#pragma once

#include "server/game/GameRules.h"

#include <cstdint>
#include <memory>

namespace banko::server {

class SqliteConnection;

// Runs inside the store's open transaction, on its write connection; errors are held by the
// connection, as for the store's own statements.
class SqliteRoundWriter {
public:
    // connection must outlive the writer.
    explicit SqliteRoundWriter(SqliteConnection& connection);
    ~SqliteRoundWriter();

    void carryOut(const RoundStep& step, std::int64_t nowMs);
    // How many rounds went.
    std::int64_t purge(const DropEndedRounds& drop);

private:
    struct Statements;
    SqliteConnection& connection_;
    std::unique_ptr<Statements> statements_;
};

}  // namespace banko::server
