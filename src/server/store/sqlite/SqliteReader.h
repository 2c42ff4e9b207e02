// The read side of the database: a pool of read-only connections shared by the I/O threads.
#pragma once

#include "server/game/GameData.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace banko::server {

// Thread-safe. Each query borrows a connection of its own, so reads run in parallel with
// each other and with the writer (WAL), and see every commit made before they began.
class GameReader {
public:
    explicit GameReader(std::string path);
    ~GameReader();

    // The game's record with its called numbers, or nothing when it has none. Throws SqliteError.
    std::optional<GameRecord> game(const std::string& gameNo);
    // The game's player records, oldest first. Throws SqliteError.
    std::vector<PlayerRecord> players(const std::string& gameNo);

private:
    struct Connection;
    class Lease;

    std::string path_;
    std::mutex mutex_;
    std::vector<std::unique_ptr<Connection>> idle_;
};

}  // namespace banko::server
