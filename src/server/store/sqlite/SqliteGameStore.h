// The game store on SQLite: WAL mode, one write connection and a pool of read connections.
#pragma once

#include "server/env/Log.h"
#include "server/store/GameStore.h"

#include <memory>
#include <string>
#include <vector>

namespace banko::server {

class SqliteConnection;
class SqliteReader;
class SqliteRoundWriter;

class SqliteGameStore : public GameStore {
public:
    // Opens or creates the database and brings its schema up to date. With SyncMode::normal a
    // commit is in the WAL file before it returns, which survives a killed process; full also
    // syncs the disk, which survives a power loss. A rollback that fails is told to log, which
    // must outlive the store.
    static Result<std::unique_ptr<SqliteGameStore>> open(const std::string& path, SyncMode sync, Log& log);
    ~SqliteGameStore() override;

    Status begin(std::int64_t nowMs) override;
    Status apply(const Command& command) override;
    Result<CommittedBatch> commit() override;
    void rollback() override;

    Result<GameSnapshot> game(const GameKey& key) override;
    Result<std::vector<PlayerRecord>> players(const GameKey& key) override;
    Result<RoundPage> rounds(const GameKey& key, std::optional<std::int64_t> before) override;
    Result<std::optional<RoundRecord>> round(const GameKey& key, std::int64_t n) override;

private:
    struct Statements;

    SqliteGameStore(const std::string& path, Log& log);
    void markChanged(const GameKey& game);

    std::unique_ptr<SqliteConnection> connection_;
    std::unique_ptr<Statements> statements_;
    std::unique_ptr<SqliteRoundWriter> rounds_;
    std::unique_ptr<SqliteReader> reader_;
    Log& log_;

    // The open transaction.
    std::int64_t nowMs_ = 0;
    Revision revision_ = 0;  // the store's revision when it began; changes take the next
    std::vector<CommandOutcome> outcomes_;
    std::vector<GameKey> changed_;
};

}  // namespace banko::server
