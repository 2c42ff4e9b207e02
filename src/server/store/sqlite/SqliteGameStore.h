// The write side of the database: schema, settings and the commands that change records.
#pragma once

#include "server/game/GameData.h"
#include "server/store/sqlite/Sqlite.h"

#include <memory>
#include <string>

namespace banko::server {

enum class SyncMode { normal, full };

// Used by one thread at a time (the group-commit writer).
class GameStore {
public:
    // Opens or creates the database in WAL mode. With SyncMode::normal a commit is in the
    // WAL file before it returns, which survives a killed process; full also syncs the
    // disk, which survives a power loss. Throws SqliteError.
    GameStore(const std::string& path, SyncMode sync);
    ~GameStore();

    void begin();
    void commit();
    void rollback();

    // Applies one command inside the open transaction; throws SqliteError.
    CommandResult apply(const Command& command, std::int64_t nowMs);

private:
    struct Statements;
    SqliteConnection connection_;
    std::unique_ptr<Statements> statements_;
};

}  // namespace banko::server
