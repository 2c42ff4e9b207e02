// Transactions against a real cluster: failures leave nothing, and a lost commit is never "committed".
#include "TestQueries.h"
#include "server/store/postgres/PgTransaction.h"
#include "server/support/PostgresEnvironment.h"

#include <functional>
#include <gtest/gtest.h>

namespace banko::server::postgres {
namespace {

constexpr PgStatement kInsert{"test_insert_row", "INSERT INTO rows(id) VALUES ($1)", 1};
constexpr PgStatement kInsertChild{"test_insert_child", "INSERT INTO children(parent) VALUES ($1)", 1};
constexpr PgStatement kTerminate{"test_terminate", "SELECT pg_terminate_backend($1, 10000)", 1};

// writer_ runs the transactions and observer_ only sees committed data, so its counts show what a
// transaction has made visible.
class PgTransactionTest : public test::PostgresTest {
protected:
    // children's foreign key is deferred, so a row with no parent is accepted at insert and only
    // refused at COMMIT.
    void SetUp() override {
        PostgresTest::SetUp();
        writer_.emplace(connect());
        observer_.emplace(connect());
        auto made = observer_->execute(
            "CREATE TABLE rows (id integer PRIMARY KEY);"
            "CREATE TABLE parents (id integer PRIMARY KEY);"
            "CREATE TABLE children (parent integer REFERENCES parents DEFERRABLE INITIALLY DEFERRED)");
        ASSERT_TRUE(made.ok()) << made.error().message;
    }

    // The sum of both tables' rows; zero means nothing from the writer's transactions became
    // visible.
    std::optional<std::int64_t> rowsSeenByAnother() {
        return test::queryInteger(*observer_, "SELECT (SELECT count(*) FROM rows) + (SELECT count(*) FROM children)");
    }

    std::optional<PgConnection> writer_, observer_;
};

TEST_F(PgTransactionTest, ACommittedTransactionIsSeenByOthers) {
    auto t = PgTransaction::begin(*writer_);
    ASSERT_TRUE(t.ok()) << t.error().message;
    ASSERT_TRUE(writer_->run(kInsert, {1}).ok());
    // The insert is still inside the open transaction, so another session does not see it yet.
    EXPECT_EQ(rowsSeenByAnother(), 0);
    CommitResult result = t->commit();
    EXPECT_EQ(result.outcome, CommitOutcome::committed);
    EXPECT_EQ(rowsSeenByAnother(), 1);
}

struct Failure {
    const char* what;
    // Runs once row 1 is in the open transaction, ends the transaction by its own path, and
    // returns the outcome to check, which the loop expects to be failed.
    std::function<CommitOutcome(PgConnection&, std::optional<PgTransaction>&)> afterFirstRow;
};

TEST_F(PgTransactionTest, ATransactionThatFailsLeavesNothing) {
    const Failure failures[] = {
        {"a statement fails, then COMMIT",
         [](PgConnection& c, std::optional<PgTransaction>& t) {
             EXPECT_FALSE(c.run(kInsert, {1}).ok());  // the same key again
             return t->commit().outcome;
         }},
        {"a deferred check fails at COMMIT",
         [](PgConnection& c, std::optional<PgTransaction>& t) {
             EXPECT_TRUE(c.run(kInsertChild, {42}).ok());  // no such parent, checked at COMMIT
             CommitResult r = t->commit();
             // 23503 is the foreign-key violation raised by the deferred check; if there is no
             // error the comparison sees an empty string and fails.
             EXPECT_EQ(r.error ? r.error->sqlState : "", "23503");
             return r.outcome;
         }},
        {"ROLLBACK",
         [](PgConnection&, std::optional<PgTransaction>& t) {
             EXPECT_TRUE(t->rollback().ok());
             // A rollback has no commit outcome, so failed is returned to match the loop's
             // expectation.
             return CommitOutcome::failed;
         }},
        {"the transaction object goes without COMMIT",
         [](PgConnection&, std::optional<PgTransaction>& t) {
             // Destroying the transaction without commit or rollback must still undo the row.
             t.reset();
             return CommitOutcome::failed;
         }},
    };
    for (const Failure& f : failures) {
        std::optional<PgTransaction> t;
        {
            auto begun = PgTransaction::begin(*writer_);
            ASSERT_TRUE(begun.ok()) << begun.error().message;
            // The result is moved into t inside the block, so only t holds the transaction
            // afterwards.
            t.emplace(std::move(begun).value());
        }
        ASSERT_TRUE(writer_->run(kInsert, {1}).ok()) << f.what;
        EXPECT_EQ(f.afterFirstRow(*writer_, t), CommitOutcome::failed) << f.what;
        // Any transaction a case left open is ended before counting.
        t.reset();
        EXPECT_EQ(rowsSeenByAnother(), 0) << f.what;
        // The connection goes on: the next transaction works.
        EXPECT_FALSE(writer_->broken()) << f.what;
        EXPECT_FALSE(writer_->inTransaction()) << f.what;
    }
}

TEST_F(PgTransactionTest, ACommitOverAKilledConnectionIsNeverReportedCommitted) {
    auto t = PgTransaction::begin(*writer_);
    ASSERT_TRUE(t.ok()) << t.error().message;
    ASSERT_TRUE(writer_->run(kInsert, {1}).ok());
    // The id is taken before the kill, so the other connection can look up the outcome afterwards.
    auto id = currentTransactionId(*writer_);
    ASSERT_TRUE(id.ok()) << id.error().message;

    auto killed = observer_->run(kTerminate, {writer_->backendPid()});
    ASSERT_TRUE(killed.ok()) << killed.error().message;
    // pg_terminate_backend with a timeout returns true only once the backend has ended, so the
    // commit below meets a dead connection.
    ASSERT_EQ(killed->boolean(0, 0), true);

    CommitResult result = t->commit();
    // The commit got no answer, so it must not be reported as committed; the lookup below shows
    // the server aborted it.
    EXPECT_NE(result.outcome, CommitOutcome::committed);
    ASSERT_TRUE(result.error.has_value());
    EXPECT_EQ(result.error->kind, PgErrorKind::connection) << result.error->message;
    EXPECT_TRUE(writer_->broken());

    EXPECT_EQ(rowsSeenByAnother(), 0);
    auto state = outcomeOf(*observer_, *id);
    ASSERT_TRUE(state.ok()) << state.error().message;
    EXPECT_EQ(*state, TransactionState::aborted);
}

TEST_F(PgTransactionTest, TheOutcomeOfACommittedTransactionCanBeLookedUpLater) {
    auto t = PgTransaction::begin(*writer_);
    ASSERT_TRUE(t.ok());
    ASSERT_TRUE(writer_->run(kInsert, {1}).ok());
    auto id = currentTransactionId(*writer_);
    ASSERT_TRUE(id.ok()) << id.error().message;
    // Before COMMIT the id reads as in progress, and after it as committed.
    auto inProgress = outcomeOf(*observer_, *id);
    ASSERT_TRUE(inProgress.ok()) << inProgress.error().message;
    EXPECT_EQ(*inProgress, TransactionState::inProgress);
    ASSERT_EQ(t->commit().outcome, CommitOutcome::committed);
    auto committed = outcomeOf(*observer_, *id);
    ASSERT_TRUE(committed.ok()) << committed.error().message;
    EXPECT_EQ(*committed, TransactionState::committed);
}

}  // namespace
}  // namespace banko::server::postgres
