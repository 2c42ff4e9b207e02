// The game store on PostgreSQL, shared by every node of a hall: one write connection, a pool for reads.
#include "server/store/postgres/PostgresGameStore.h"

#include "server/game/Overloaded.h"
#include "server/game/Validation.h"
#include "server/store/postgres/ConnectionUrl.h"
#include "server/store/postgres/GameSchema.h"
#include "server/store/postgres/GameStatements.h"
#include "server/store/postgres/MigrationRunner.h"
#include "server/store/postgres/PgTransaction.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <thread>

namespace banko::server::postgres {
namespace {

using namespace statements;

// Whatever the cluster's default, a commit of the server's returns only once it is on disk.
constexpr const char* kDurableCommits = "SET synchronous_commit = on";
// How long a COMMIT that went unanswered is looked up before it counts as unknown.
constexpr auto kSettleFor = std::chrono::seconds(5);

// A text[] literal: each element quoted, so that no value can change the array's shape.
std::string textArray(const std::vector<std::string>& items) {
    std::string out = "{";
    for (const auto& item : items) {
        if (out.size() > 1) out += ',';
        out += '"';
        for (char c : item) {
            if (c == '"' || c == '\\') out += '\\';
            out += c;
        }
        out += '"';
    }
    return out + "}";
}

// "17,42" -> {17, 42}.
std::vector<int> numbers(std::string_view list) {
    std::vector<int> out;
    while (!list.empty()) {
        int n = 0;
        auto [end, error] = std::from_chars(list.data(), list.data() + list.size(), n);
        if (error != std::errc()) break;
        out.push_back(n);
        list.remove_prefix(static_cast<std::size_t>(end - list.data()));
        if (!list.empty()) list.remove_prefix(1);  // the comma
    }
    return out;
}

// The statements a command runs, the first of which tells its outcome; a claim's record holds its
// verdict.
std::vector<PgCall> callsOf(const Command& command, std::int64_t nowMs, const std::optional<ClaimVerdict>& verdict) {
    return std::visit(
        Overloaded{
            [&](const WriteGame& w) {
                std::vector<PgCall> calls{
                    {&kWriteGame, {w.gameNo, w.status, w.lastNumber, w.timeText, w.message, nowMs}}};
                if (w.lastNumber == "00")
                    calls.push_back({&kClearCalled, {w.gameNo}});
                else if (auto number = calledNumber(w.lastNumber))
                    calls.push_back({&kAppendCalled, {w.gameNo, *number, w.timeText}});
                return calls;
            },
            [&](const UpdateGame& u) {
                return std::vector<PgCall>{{&kUpdateGame, {u.gameNo, u.status, u.lastNumber, u.message, nowMs}}};
            },
            [](const DeleteGame& d) { return std::vector<PgCall>{{&kDeleteGame, {d.gameNo}}}; },
            [](const DeletePlayers& d) { return std::vector<PgCall>{{&kDeletePlayers, {d.gameNo}}}; },
            [&](const AddClaim& a) {
                return std::vector<PgCall>{{&kAddClaim, {a.gameNo, claimRecordText(a.name, verdict, a.language)}},
                                           {&kTrimClaims, {a.gameNo, static_cast<std::int64_t>(kPlayerRecordsKept)}}};
            },
            [&](const ProbeStore&) { return std::vector<PgCall>{{&kProbe, {nowMs}}}; },
        },
        command);
}

// The game a command may change, if any.
const std::string* gameChangedBy(const Command& command) {
    if (auto* w = std::get_if<WriteGame>(&command)) return &w->gameNo;
    if (auto* u = std::get_if<UpdateGame>(&command)) return &u->gameNo;
    if (auto* d = std::get_if<DeleteGame>(&command)) return &d->gameNo;
    return nullptr;
}

// What the first statement of a command says of it: its result, and whether it changed its game.
std::pair<CommandResult, bool> resultOf(const Command& command, const PgResult& first) {
    const bool touched = first.affectedRows() > 0;
    if (std::holds_alternative<WriteGame>(command)) return {CommandResult::done, true};
    if (std::holds_alternative<UpdateGame>(command) || std::holds_alternative<DeleteGame>(command))
        return {CommandResult::done, touched};
    if (std::holds_alternative<AddClaim>(command))
        return {touched ? CommandResult::done : CommandResult::noSuchGame, false};
    return {CommandResult::done, false};
}

}  // namespace

PostgresGameStore::PostgresGameStore(const std::string& url) : writers_(url, kDurableCommits), readers_(url) {}

PostgresGameStore::~PostgresGameStore() { rollback(); }

Result<std::unique_ptr<PostgresGameStore>> PostgresGameStore::open(const std::string& url) {
    std::unique_ptr<PostgresGameStore> store(new PostgresGameStore(url));
    auto connection = store->writers_.lease();
    if (!connection) return Status::failure(connection.error().message);
    auto migrated = runMigrations(**connection, gameSchemaMigrations());
    if (!migrated) return Status::failure("the schema of " + redactedUrl(url) + ": " + migrated.error().message);
    if (auto fsync = (*connection)->execute("SHOW fsync"); fsync && fsync->text(0, 0) != "on")
        std::fprintf(stderr, "banko-server: warning: %s runs with fsync off: an answered write may be lost in a "
                             "power loss\n", redactedUrl(url).c_str());
    store->writer_.emplace(std::move(*connection));
    return store;
}

Status PostgresGameStore::begin(std::int64_t nowMs) {
    // A transaction left open by a fault elsewhere must not block every write after it.
    if (open_) rollback();
    if (writer_ && (*writer_)->broken()) writer_.reset();
    if (!writer_) {
        auto connection = writers_.lease();
        if (!connection) return failed(connection.error());
        writer_.emplace(std::move(*connection));
    }
    open_ = true;
    nowMs_ = nowMs;
    commands_.clear();
    return Status::success();
}

Status PostgresGameStore::apply(const Command& command) {
    if (!open_) return Status::failure("no transaction open");
    commands_.push_back(command);
    return Status::success();
}

Result<CommittedBatch> PostgresGameStore::commit() {
    if (!open_) return Status::failure("no transaction open");
    std::vector<PgResult> results;  // of every statement sent so far
    std::vector<PgCall> calls{{&kBegin, {}}};
    // Sends the calls held so far, in one exchange.
    auto send = [&]() -> Status {
        auto sent = (*writer_)->runAll(calls);
        if (!sent) return failed(sent.error());
        for (PgResult& result : *sent) results.push_back(std::move(result));
        calls.clear();
        return Status::success();
    };
    std::vector<std::size_t> firstCall;  // per command: the index of its first statement
    std::vector<std::optional<ClaimVerdict>> verdicts(commands_.size());
    std::vector<std::string> candidates;
    for (std::size_t i = 0; i < commands_.size(); ++i) {
        const Command& command = commands_[i];
        if (auto* claim = std::get_if<AddClaim>(&command)) {
            // A claim on a card waits for the numbers called so far, which its verdict counts.
            std::vector<int> called;
            if (claim->card && claim->card->rows) {
                calls.push_back({&kCalledForClaim, {claim->gameNo}});
                if (Status status = send(); !status.ok()) return status;
                if (results.back().rows() > 0 && !results.back().isNull(0, 0)) called = numbers(results.back().text(0, 0));
            }
            verdicts[i] = judgeClaim(claim->card, claim->language, called);
        }
        firstCall.push_back(results.size() + calls.size());
        for (PgCall& call : callsOf(command, nowMs_, verdicts[i])) calls.push_back(std::move(call));
        const std::string* gameNo = gameChangedBy(command);
        if (gameNo && std::find(candidates.begin(), candidates.end(), *gameNo) == candidates.end())
            candidates.push_back(*gameNo);
    }
    const std::size_t stampAt = results.size() + calls.size();
    if (!candidates.empty()) calls.push_back({&kStampChanges, {textArray(candidates)}});
    calls.push_back({&kTransactionId, {}});
    if (Status status = send(); !status.ok()) return status;

    CommittedBatch batch;
    for (std::size_t i = 0; i < commands_.size(); ++i) {
        auto [result, changed] = resultOf(commands_[i], results[firstCall[i]]);
        batch.outcomes.push_back({result, result == CommandResult::done ? std::move(verdicts[i]) : std::nullopt});
        if (!changed) continue;
        const std::string& gameNo = *gameChangedBy(commands_[i]);  // set whenever changed
        if (std::find(batch.changedGames.begin(), batch.changedGames.end(), gameNo) == batch.changedGames.end())
            batch.changedGames.push_back(gameNo);
    }
    std::optional<Revision> stamped;
    if (!candidates.empty()) stamped = results[stampAt].integer(0, 0);
    if (stamped.has_value() != !batch.changedGames.empty())
        return Status::failure("the changes of the transaction and their change number disagree");
    const PgResult& id = results.back();
    std::optional<std::string> transactionId;
    if (!id.isNull(0, 0)) transactionId = std::string(id.text(0, 0));

    if (Status committed = finishCommit(transactionId); !committed.ok()) return committed;
    open_ = false;
    commands_.clear();
    if (stamped) revision_ = std::max(revision_, *stamped);
    batch.revision = stamped.value_or(revision_);
    return batch;
}

Status PostgresGameStore::finishCommit(const std::optional<std::string>& transactionId) {
    const CommitResult ended = commitOpenTransaction(**writer_);
    if (ended.outcome == CommitOutcome::committed) return Status::success();
    if (ended.outcome == CommitOutcome::failed) return failed(*ended.error);
    // The connection went while COMMIT was under way: it may have been applied.
    writer_.reset();
    reachable_ = false;
    // A transaction without an id wrote nothing, so whatever became of it, nothing is lost or doubled.
    if (!transactionId) return Status::success();
    return settle(*transactionId);
}

Status PostgresGameStore::settle(const std::string& transactionId) {
    const auto giveUp = std::chrono::steady_clock::now() + kSettleFor;
    std::string why = "no connection";
    for (;;) {
        if (auto connection = writers_.lease()) {
            auto state = outcomeOf(**connection, transactionId);
            if (state && *state == TransactionState::committed) {
                reachable_ = true;
                writer_.emplace(std::move(*connection));
                return Status::success();
            }
            if (state && *state == TransactionState::aborted)
                return Status::failure("the transaction was rolled back when its connection broke");
            if (!state && state.error().kind != PgErrorKind::connection)
                return Status::unknownOutcome("cannot look up a transaction whose COMMIT went unanswered: " +
                                              state.error().message);
            why = state ? "it is still in progress" : state.error().message;
        } else {
            why = connection.error().message;
        }
        if (std::chrono::steady_clock::now() > giveUp)
            return Status::unknownOutcome("a COMMIT went unanswered and its outcome cannot be told (" + why + ")");
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

Status PostgresGameStore::failed(const PgError& error) {
    if (error.kind == PgErrorKind::connection) reachable_ = false;
    return Status::failure(error.message);
}

void PostgresGameStore::rollback() {
    open_ = false;
    commands_.clear();
    if (!writer_) return;
    PgConnection& connection = **writer_;
    if (connection.broken()) {
        writer_.reset();
        return;
    }
    if (connection.inTransaction() && !connection.execute("ROLLBACK")) writer_.reset();
}

Result<GameSnapshot> PostgresGameStore::game(const std::string& gameNo) {
    auto read = readers_.run(kReadGame, {gameNo});
    if (!read) return failed(read.error());
    reachable_ = true;
    const PgResult& row = *read;
    GameSnapshot snapshot;
    if (row.isNull(0, 0)) {
        snapshot.revision = row.integer(0, 6).value_or(0);
        return snapshot;
    }
    snapshot.game = GameRecord{gameNo,
                               std::string(row.text(0, 0)),
                               std::string(row.text(0, 1)),
                               std::string(row.text(0, 2)),
                               std::string(row.text(0, 3)),
                               numbers(row.text(0, 5))};
    snapshot.revision = row.integer(0, 4).value_or(0);
    return snapshot;
}

Result<std::vector<PlayerRecord>> PostgresGameStore::players(const std::string& gameNo) {
    auto read = readers_.run(kReadPlayers, {gameNo});
    if (!read) return failed(read.error());
    reachable_ = true;
    std::vector<PlayerRecord> out;
    for (int r = 0; r < read->rows(); ++r)
        out.push_back({read->integer(r, 0).value_or(0), std::string(read->text(r, 1)), std::string(read->text(r, 2)),
                       std::string(read->text(r, 3))});
    return out;
}

}  // namespace banko::server::postgres
