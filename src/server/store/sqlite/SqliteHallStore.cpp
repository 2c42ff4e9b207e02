// The halls in the SQLite file, for the hall commands and for the server that reads them.
#include "server/store/sqlite/SqliteHallStore.h"

#include "server/store/sqlite/Sqlite.h"
#include "server/store/sqlite/SqliteMigrations.h"
#include "server/store/sqlite/SqliteSchema.h"

#include <sqlite3.h>

namespace banko::server {

// Opens the file writable, creating it when missing. An open error is held until open() takes it.
SqliteHallStore::SqliteHallStore(const std::string& path) : connection_(std::make_unique<SqliteConnection>(path, true)) {}
SqliteHallStore::~SqliteHallStore() = default;

Result<std::unique_ptr<SqliteHallStore>> SqliteHallStore::open(const std::string& path) {
    std::unique_ptr<SqliteHallStore> store(new SqliteHallStore(path));
    if (Status opened = store->connection_->takeStatus(); !opened.ok()) return opened;
    // Runs the same migration list as the game store, so whichever store opens the file first
    // brings the schema up to date.
    auto migrated = runSqliteMigrations(*store->connection_, sqliteSchemaMigrations());
    if (!migrated.ok()) return migrated.status();
    return store;
}

Result<std::vector<Hall>> SqliteHallStore::halls() {
    std::vector<Hall> out;
    {
        Statement q(*connection_,
                    "SELECT id, short_name, display_name, secret_hash, card_key, language FROM halls ORDER BY short_name");
        while (q.step()) {
            Hall hall{q.integer(0), q.text(1), q.text(2), q.text(3), std::nullopt, HallLanguage::danish};
            // An empty card_key stands for no key, matching how add and setCardKey store a missing
            // key.
            if (std::string key = q.text(4); !key.empty()) hall.cardKey = cards::CardKey{std::move(key)};
            // A language code that is not recognised falls back to Danish.
            hall.language = hallLanguageFromCode(q.text(5)).value_or(HallLanguage::danish);
            out.push_back(std::move(hall));
        }
    }
    if (Status status = connection_->takeStatus(); !status.ok()) return status;
    return out;
}

Result<std::int64_t> SqliteHallStore::hallsRevision() {
    std::int64_t revision = 0;
    {
        Statement q(*connection_, "SELECT revision FROM halls_revision WHERE id = 1");
        // A missing revision row reads as 0.
        if (q.step()) revision = q.integer(0);
    }
    if (Status status = connection_->takeStatus(); !status.ok()) return status;
    return revision;
}

template <class Change>
Status SqliteHallStore::changeHalls(Change change) {
    SqliteConnection& c = *connection_;
    c.exec("BEGIN IMMEDIATE");
    if (Status begun = c.takeStatus(); !begun.ok()) return begun;
    Status changed = change(c);
    if (changed.ok()) {
        // The revision is raised inside the same transaction, so the new halls and the new
        // revision commit together or not at all.
        c.exec("UPDATE halls_revision SET revision = revision + 1 WHERE id = 1");
        c.exec("COMMIT");
        changed = c.takeStatus();
        if (changed.ok()) return changed;
    }
    (void)c.takeStatus();
    if (c.inTransaction()) c.exec("ROLLBACK");
    (void)c.takeStatus();
    return changed;
}

Result<HallId> SqliteHallStore::add(const Hall& hall) {
    HallId id = 0;
    Status added = changeHalls([&](SqliteConnection& c) {
        {
            Statement taken(c, "SELECT 1 FROM halls WHERE short_name = ?1");
            // A short name already present stops the change before the insert, with an error that
            // makes changeHalls roll back.
            if (taken.bind(1, hall.shortName).step()) return hallExists(hall.shortName);
        }
        Statement insert(c,
                         "INSERT INTO halls(short_name, display_name, secret_hash, card_key, language) "
                         "VALUES (?1, ?2, ?3, ?4, ?5)");
        insert.bind(1, hall.shortName).bind(2, hall.displayName).bind(3, hall.secretHash);
        // A hall without a card key is stored with an empty card_key, which halls() reads back as
        // none.
        insert.bind(4, hall.cardKey ? hall.cardKey->bytes : std::string()).bind(5, hallLanguageCode(hall.language));
        insert.run();
        // The row id of this connection's latest insert becomes the hall's id. It is returned only
        // if the insert, and then the commit, succeed.
        id = sqlite3_last_insert_rowid(c.handle());
        return c.takeStatus();
    });
    if (!added.ok()) return added;
    return id;
}

Status SqliteHallStore::setSecretHash(const std::string& shortName, const std::string& secretHash) {
    return changeHalls([&](SqliteConnection& c) {
        Statement update(c, "UPDATE halls SET secret_hash = ?2 WHERE short_name = ?1");
        update.bind(1, shortName).bind(2, secretHash).run();
        if (Status status = c.takeStatus(); !status.ok()) return status;
        // No row changed means no hall has that short name; the error rolls back the empty
        // transaction.
        return sqlite3_changes(c.handle()) > 0 ? Status::success() : noSuchHall(shortName);
    });
}

Status SqliteHallStore::setCardKey(const std::string& shortName, const std::optional<cards::CardKey>& key) {
    return changeHalls([&](SqliteConnection& c) {
        Statement update(c, "UPDATE halls SET card_key = ?2 WHERE short_name = ?1");
        update.bind(1, shortName).bind(2, key ? key->bytes : std::string()).run();
        if (Status status = c.takeStatus(); !status.ok()) return status;
        return sqlite3_changes(c.handle()) > 0 ? Status::success() : noSuchHall(shortName);
    });
}

Status SqliteHallStore::remove(const std::string& shortName, bool withGames) {
    return changeHalls([&](SqliteConnection& c) {
        std::optional<HallId> id;
        {
            Statement find(c, "SELECT id FROM halls WHERE short_name = ?1");
            if (find.bind(1, shortName).step()) id = find.integer(0);
        }
        if (Status status = c.takeStatus(); !status.ok()) return status;
        // A missing hall is reported before anything is counted or deleted.
        if (!id) return noSuchHall(shortName);
        std::int64_t games = 0;
        {
            Statement count(c, "SELECT count(*) FROM games WHERE hall_id = ?1");
            if (count.bind(1, *id).step()) games = count.integer(0);
        }
        // A hall that still has games is kept unless withGames is set. The error carries how many
        // games it has.
        if (games > 0 && !withGames) return hallHasGames(shortName, games);
        // The hall's rounds go with it: no address reads them any more.
        for (const char* sql : {"DELETE FROM games WHERE hall_id = ?1", "DELETE FROM called WHERE hall_id = ?1",
                                "DELETE FROM banko_info WHERE hall_id = ?1", "DELETE FROM round_numbers WHERE hall_id = ?1",
                                "DELETE FROM round_statuses WHERE hall_id = ?1", "DELETE FROM round_claims WHERE hall_id = ?1",
                                "DELETE FROM rounds WHERE hall_id = ?1", "DELETE FROM round_counters WHERE hall_id = ?1",
                                "DELETE FROM halls WHERE id = ?1"}) {
            // A failed delete is held, so the deletes after it do nothing. takeStatus then fails
            // the change, and changeHalls rolls every earlier delete back.
            Statement gone(c, sql);
            gone.bind(1, *id).run();
        }
        return c.takeStatus();
    });
}

}  // namespace banko::server
