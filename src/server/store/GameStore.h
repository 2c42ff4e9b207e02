// The storage interface: games are read and commands applied, with errors as values.
#pragma once

#include "server/game/GameData.h"
#include "server/game/RoundData.h"
#include "server/store/StoreResult.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace banko::server {

// How far a commit is made durable before it returns. normal: it survives a killed server;
// full: also a power loss, at a cost in throughput.
enum class SyncMode { normal, full };

// A store-wide change number, kept in the store itself: every commit that changes a game
// takes the next one, in the same transaction. Every node that shares the store sees the
// same numbers, so they serve as the ids of the events that carry a game's state.
using Revision = std::int64_t;

// A game as one read saw it.
struct GameSnapshot {
    std::optional<GameRecord> game;  // nothing when the game has no record
    // The revision of the game's last change. For a game without record: at least the revision
    // of its last deletion, and 0 when it never had a record; the stores of one process give the
    // store's latest revision at the time of the read. (A store shared by several nodes cannot
    // know that revision without making their commits wait for each other.)
    Revision revision = 0;
};

// What one committed transaction did.
struct CommittedBatch {
    std::vector<CommandOutcome> outcomes;   // one per command applied, in order: done or noSuchGame
    std::vector<GameKey> changedGames;      // each game whose snapshot changed, once
    Revision revision = 0;                  // what the changed games now carry; with none, the revision as it stays
};

// Writes come from one thread at a time (the group-commit writer): begin, apply for each
// command, commit. After any failure the writer calls rollback, which leaves the store exactly
// as it was before begin. A store may run each command at apply or all of them at commit, so
// a command's fault may show at either. Reads are thread-safe, from any thread, and see every
// commit that returned before they began.
class GameStore {
public:
    virtual ~GameStore() = default;

    // Opens a write transaction; nowMs is the time its changes are stamped with.
    // REQUIRES: no transaction open.
    virtual Status begin(std::int64_t nowMs) = 0;
    // Adds a command to the open transaction. REQUIRES: begin succeeded.
    virtual Status apply(const Command& command) = 0;
    // Makes the transaction durable (as the store's SyncMode says) and closes it.
    // A failed commit leaves the transaction for rollback; one that fails with
    // Status::unknownOutcome may have been applied.
    virtual Result<CommittedBatch> commit() = 0;
    // Discards the open transaction, if any. Never fails in a way the caller could act on.
    virtual void rollback() = 0;

    virtual Result<GameSnapshot> game(const GameKey& key) = 0;
    // The game's player records, oldest first.
    virtual Result<std::vector<PlayerRecord>> players(const GameKey& key) = 0;

    // The game's rounds, newest first: at most kRoundsPerPage of those numbered below before (all
    // when nothing), and the before of the next page when there are more.
    virtual Result<RoundPage> rounds(const GameKey& key, std::optional<std::int64_t> before) = 0;
    // The game's round numbered n, whole; nothing when it has none of that number (never made, or purged).
    virtual Result<std::optional<RoundRecord>> round(const GameKey& key, std::int64_t n) = 0;

    // Thread-safe: false from when the store has seen that its data cannot be reached (a database
    // server gone away) until it reaches it again. A store in this process's own files is always
    // reachable; a failing disk shows in its writes instead.
    virtual bool reachable() const { return true; }
};

}  // namespace banko::server
