// The halls in the PostgreSQL database that every node shares.
#include "server/store/postgres/PostgresHallStore.h"

#include "server/store/postgres/GameSchema.h"
#include "server/store/postgres/PgTransaction.h"

namespace banko::server::postgres {
namespace {

// Halls are listed in short-name order, with their id first.
constexpr PgStatement kReadHalls{
    "banko_read_halls",
    "SELECT id, short_name, display_name, secret_hash, card_key, language FROM halls ORDER BY short_name", 0};
constexpr PgStatement kAddHall{"banko_add_hall",
                               "INSERT INTO halls(short_name, display_name, secret_hash, card_key, language)"
                               " VALUES ($1, $2, $3, $4, $5) RETURNING id",
                               5};
// $1 picks the hall by short name and $2 is the new value; the affected rows tell whether the hall
// existed.
constexpr PgStatement kSetSecretHash{"banko_set_hall_secret", "UPDATE halls SET secret_hash = $2 WHERE short_name = $1",
                                     2};
constexpr PgStatement kSetCardKey{"banko_set_hall_card_key", "UPDATE halls SET card_key = $2 WHERE short_name = $1", 2};
// Locks the hall's row, so that no game can be counted while another node removes it.
constexpr PgStatement kHallGames{
    "banko_hall_games",
    "SELECT h.id, (SELECT count(*) FROM games g WHERE g.hall_id = h.id) FROM halls h WHERE h.short_name = $1 FOR UPDATE",
    1};
// Both deletes run in one statement, the first as a data-modifying WITH clause.
constexpr PgStatement kRemoveGames{"banko_remove_hall_games",
                                   "WITH gone AS (DELETE FROM games WHERE hall_id = $1) "
                                   "DELETE FROM banko_info WHERE hall_id = $1",
                                   1};
constexpr PgStatement kRemoveTombstones{"banko_remove_hall_tombstones", "DELETE FROM deleted_games WHERE hall_id = $1",
                                        1};
// The hall's rounds go with it (their parts with them): no address reads them any more.
constexpr PgStatement kRemoveRounds{"banko_remove_hall_rounds",
                                    "WITH gone AS (DELETE FROM rounds WHERE hall_id = $1) "
                                    "DELETE FROM round_counters WHERE hall_id = $1",
                                    1};
constexpr PgStatement kRemoveHall{"banko_remove_hall", "DELETE FROM halls WHERE id = $1", 1};
// The revision is kept in a single row, the one with id 1.
constexpr PgStatement kReadRevision{"banko_halls_revision", "SELECT revision FROM halls_revision WHERE id = 1", 0};
// Two statements in one string: the revision rises by one and the channel is notified, which
// PostgreSQL delivers to listeners only when the transaction commits.
constexpr std::string_view kAnnounce =
    "UPDATE halls_revision SET revision = revision + 1 WHERE id = 1; NOTIFY banko_halls";

// The SQLSTATE of a unique violation.
constexpr const char* kUniqueViolation = "23505";

// Unlike the game store, this store keeps no note of reachability: a failure only passes on its
// message.
Status failed(const PgError& error) { return Status::failure(error.message); }

// Runs work in a transaction that announces the change on commit; work returns the failure that
// undoes it.
template <class Work>
Status changeHalls(PgConnectionPool& pool, Work work) {
    // The work, the revision's rise and the notice share one transaction, so the revision rises
    // and the notice goes out only when the change itself commits.
    auto lease = pool.lease();
    if (!lease) return failed(lease.error());
    PgConnection& c = **lease;
    auto transaction = PgTransaction::begin(c);
    if (!transaction) return failed(transaction.error());
    if (Status done = work(c); !done.ok()) return done;
    if (auto announced = c.execute(kAnnounce); !announced) return failed(announced.error());
    CommitResult committed = transaction->commit();
    // Any other outcome, including a COMMIT whose answer was lost, is reported as a failure,
    // though the change may have been made.
    if (committed.outcome != CommitOutcome::committed)
        return Status::failure(committed.error ? committed.error->message : "the change may not have been made");
    return Status::success();
}

}  // namespace

Result<std::unique_ptr<PostgresHallStore>> PostgresHallStore::open(const std::string& url) {
    std::unique_ptr<PostgresHallStore> store(new PostgresHallStore(url));
    // Runs the same migrations as the game store, so either store may be opened first.
    auto lease = store->pool_.lease();
    if (!lease) return failed(lease.error());
    auto migrated = runMigrations(**lease, gameSchemaMigrations());
    if (!migrated) return failed(migrated.error());
    return store;
}

Result<std::vector<Hall>> PostgresHallStore::halls() {
    auto read = pool_.run(kReadHalls, {});
    if (!read) return failed(read.error());
    std::vector<Hall> out;
    for (int r = 0; r < read->rows(); ++r) {
        // Each hall starts with no card key and Danish; an empty card_key means none, and a
        // language code it cannot read stays Danish.
        Hall hall{read->integer(r, 0).value_or(0), std::string(read->text(r, 1)), std::string(read->text(r, 2)),
                  std::string(read->text(r, 3)), std::nullopt, HallLanguage::danish};
        if (auto key = read->text(r, 4); !key.empty()) hall.cardKey = cards::CardKey{std::string(key)};
        hall.language = hallLanguageFromCode(read->text(r, 5)).value_or(HallLanguage::danish);
        out.push_back(std::move(hall));
    }
    return out;
}

Result<std::int64_t> PostgresHallStore::hallsRevision() {
    auto read = pool_.run(kReadRevision, {});
    if (!read) return failed(read.error());
    return read->integer(0, 0).value_or(0);
}

Result<HallId> PostgresHallStore::add(const Hall& hall) {
    // Set by the work only when the insert returns a row; a failure returns before the id is used.
    HallId id = 0;
    Status added = changeHalls(pool_, [&](PgConnection& c) {
        auto inserted = c.run(kAddHall, {hall.shortName, hall.displayName, hall.secretHash,
                                         hall.cardKey ? hall.cardKey->bytes : std::string(),
                                         std::string(hallLanguageCode(hall.language))});
        // Two adding the same hall at once: the second waits for the first, then meets its row.
        if (!inserted && inserted.error().sqlState == kUniqueViolation) return hallExists(hall.shortName);
        if (!inserted) return failed(inserted.error());
        id = inserted->integer(0, 0).value_or(0);
        return Status::success();
    });
    if (!added.ok()) return added;
    return id;
}

Status PostgresHallStore::setSecretHash(const std::string& shortName, const std::string& secretHash) {
    return changeHalls(pool_, [&](PgConnection& c) {
        auto updated = c.run(kSetSecretHash, {shortName, secretHash});
        if (!updated) return failed(updated.error());
        // A name that matches no hall fails the work, so the change is not committed and nothing
        // is announced.
        return updated->affectedRows() > 0 ? Status::success() : noSuchHall(shortName);
    });
}

Status PostgresHallStore::setCardKey(const std::string& shortName, const std::optional<cards::CardKey>& key) {
    return changeHalls(pool_, [&](PgConnection& c) {
        auto updated = c.run(kSetCardKey, {shortName, key ? key->bytes : std::string()});
        if (!updated) return failed(updated.error());
        return updated->affectedRows() > 0 ? Status::success() : noSuchHall(shortName);
    });
}

Status PostgresHallStore::remove(const std::string& shortName, bool withGames) {
    return changeHalls(pool_, [&](PgConnection& c) {
        // FOR UPDATE holds the hall's row until commit, so a second removal of the same hall waits
        // and then finds it gone.
        auto found = c.run(kHallGames, {shortName});
        if (!found) return failed(found.error());
        if (found->rows() == 0) return noSuchHall(shortName);
        const HallId id = found->integer(0, 0).value_or(0);
        const std::int64_t games = found->integer(0, 1).value_or(0);
        // A hall with 3 games, removed without its games, fails with that count of 3 and nothing
        // is deleted.
        if (games > 0 && !withGames) return hallHasGames(shortName, games);
        // Games, tombstones and rounds go before the hall's own row, and the first failure stops
        // the rest.
        for (const PgStatement* statement : {&kRemoveGames, &kRemoveTombstones, &kRemoveRounds, &kRemoveHall})
            if (auto gone = c.run(*statement, {id}); !gone) return failed(gone.error());
        return Status::success();
    });
}

}  // namespace banko::server::postgres
