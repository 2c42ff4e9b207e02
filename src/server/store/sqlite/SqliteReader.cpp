// The read side of the database: a pool of read-only connections shared by the I/O threads.
#include "server/store/sqlite/SqliteReader.h"

#include "server/store/sqlite/Sqlite.h"

namespace banko::server {

struct GameReader::Connection {
    explicit Connection(const std::string& path)
        : db(path, false),
          begin(db, "BEGIN"),
          end(db, "COMMIT"),
          game(db, "SELECT status, last_number, time_text, message, changed_at FROM games WHERE game_no = ?1"),
          called(db, "SELECT number FROM called WHERE game_no = ?1 ORDER BY seq"),
          players(db, "SELECT id, game_no, info1, info2 FROM banko_info WHERE game_no = ?1 ORDER BY id") {}

    SqliteConnection db;
    Statement begin, end, game, called, players;
};

// Borrows a connection for one query and hands it back; a connection that failed is
// dropped rather than reused in an unknown state.
class GameReader::Lease {
public:
    explicit Lease(GameReader& reader) : reader_(reader) {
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
    void markHealthy() { healthy_ = true; }

private:
    GameReader& reader_;
    std::unique_ptr<Connection> connection_;
    bool healthy_ = false;
};

GameReader::GameReader(std::string path) : path_(std::move(path)) {}
GameReader::~GameReader() = default;

std::optional<GameRecord> GameReader::game(const std::string& gameNo) {
    Lease c(*this);
    // One read transaction, so the record and its called list belong together.
    c->begin.run();
    std::optional<GameRecord> record;
    {
        StatementUse q(c->game);
        q->bind(1, gameNo);
        if (q->step()) {
            record.emplace();
            record->gameNo = gameNo;
            record->status = q->text(0);
            record->lastNumber = q->text(1);
            record->timeText = q->text(2);
            record->message = q->text(3);
            record->changedAtMs = q->integer(4);
        }
    }
    if (record) {
        StatementUse q(c->called);
        q->bind(1, gameNo);
        while (q->step()) record->called.push_back(static_cast<int>(q->integer(0)));
    }
    c->end.run();
    c.markHealthy();
    return record;
}

std::vector<PlayerRecord> GameReader::players(const std::string& gameNo) {
    Lease c(*this);
    std::vector<PlayerRecord> out;
    {
        StatementUse q(c->players);
        q->bind(1, gameNo);
        while (q->step()) out.push_back({q->integer(0), q->text(1), q->text(2), q->text(3)});
    }
    c.markHealthy();
    return out;
}

}  // namespace banko::server
