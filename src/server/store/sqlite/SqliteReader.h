// The read side of the SQLite store: a pool of read-only connections shared by the I/O threads.
#pragma once

#include "server/store/GameStore.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace banko::server {

// Thread-safe. Each query borrows a connection of its own, so reads run in parallel with
// each other and with the writer (WAL), and see every commit made before they began.
class SqliteReader {
public:
    explicit SqliteReader(std::string path);
    ~SqliteReader();

    Result<GameSnapshot> game(const GameKey& key);
    Result<std::vector<PlayerRecord>> players(const GameKey& key);
    Result<RoundPage> rounds(const GameKey& key, std::optional<std::int64_t> before);
    Result<std::optional<RoundRecord>> round(const GameKey& key, std::int64_t n);

private:
    struct Connection;
    class Lease;

    std::string path_;
    std::mutex mutex_;
    std::vector<std::unique_ptr<Connection>> idle_;
};

}  // namespace banko::server
