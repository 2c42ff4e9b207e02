// The read side of the SQLite store: a pool of read-only connections shared by the I/O threads.
#include "server/store/sqlite/SqliteReader.h"

#include "server/store/sqlite/Sqlite.h"

namespace banko::server {

struct SqliteReader::Connection {
    explicit Connection(const std::string& path)
        : db(path, false),
          begin(db, "BEGIN"),
          end(db, "COMMIT"),
          game(db, "SELECT status, last_number, time_text, message, revision FROM games WHERE hall_id = ?2 AND game_no = ?1"),
          called(db, "SELECT number FROM called WHERE hall_id = ?2 AND game_no = ?1 ORDER BY seq"),
          revision(db, "SELECT revision FROM store_revision WHERE id = 1"),
          players(db, "SELECT id, game_no, info1, info2 FROM banko_info WHERE hall_id = ?2 AND game_no = ?1 ORDER BY id") {}

    SqliteConnection db;
    Statement begin, end, game, called, revision, players;
};

// Borrows a connection for one query and hands it back; a connection that failed is
// dropped rather than reused in an unknown state.
class SqliteReader::Lease {
public:
    explicit Lease(SqliteReader& reader) : reader_(reader) {
        {
            std::lock_guard lock(reader_.mutex_);
            if (!reader_.idle_.empty()) {
                connection_ = std::move(reader_.idle_.back());
                reader_.idle_.pop_back();
            }
        }
        if (!connection_) connection_ = std::make_unique<Connection>(reader_.path_);
    }
    ~Lease() {
        if (!healthy_) return;
        std::lock_guard lock(reader_.mutex_);
        reader_.idle_.push_back(std::move(connection_));
    }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;

    Connection* operator->() { return connection_.get(); }
    // The query's outcome; only a connection that finished cleanly goes back to the pool.
    Status finish() {
        Status status = connection_->db.takeStatus();
        healthy_ = status.ok() && !connection_->db.inTransaction();
        return status;
    }

private:
    SqliteReader& reader_;
    std::unique_ptr<Connection> connection_;
    bool healthy_ = false;
};

SqliteReader::SqliteReader(std::string path) : path_(std::move(path)) {}
SqliteReader::~SqliteReader() = default;

Result<GameSnapshot> SqliteReader::game(const GameKey& key) {
    Lease c(*this);
    // One read transaction, so the record, its called list and the revision belong together.
    c->begin.run();
    GameSnapshot snapshot;
    {
        StatementUse q(c->game);
        q->bind(1, key.gameNo).bind(2, key.hall);
        if (q->step()) {
            snapshot.game.emplace();
            snapshot.game->gameNo = key.gameNo;
            snapshot.game->status = q->text(0);
            snapshot.game->lastNumber = q->text(1);
            snapshot.game->timeText = q->text(2);
            snapshot.game->message = q->text(3);
            snapshot.revision = q->integer(4);
        }
    }
    if (snapshot.game) {
        StatementUse q(c->called);
        q->bind(1, key.gameNo).bind(2, key.hall);
        while (q->step()) snapshot.game->called.push_back(static_cast<int>(q->integer(0)));
    } else {
        StatementUse q(c->revision);
        if (q->step()) snapshot.revision = q->integer(0);
    }
    c->end.run();
    if (Status status = c.finish(); !status.ok()) return status;
    return snapshot;
}

Result<std::vector<PlayerRecord>> SqliteReader::players(const GameKey& key) {
    Lease c(*this);
    std::vector<PlayerRecord> out;
    {
        StatementUse q(c->players);
        q->bind(1, key.gameNo).bind(2, key.hall);
        while (q->step()) out.push_back({q->integer(0), q->text(1), q->text(2), q->text(3)});
    }
    if (Status status = c.finish(); !status.ok()) return status;
    return out;
}

}  // namespace banko::server
