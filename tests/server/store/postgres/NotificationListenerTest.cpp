// The notification listener against a real cluster: committed notifications only, and back by
// itself after the database restarts.
#include "RunUntil.h"
#include "server/store/postgres/NotificationListener.h"
#include "server/store/postgres/PgTransaction.h"
#include "server/support/PostgresEnvironment.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <gtest/gtest.h>

namespace banko::server::postgres {
namespace {

namespace asio = boost::asio;
using test::runUntil;

// A name that only survives when quoted as an identifier.
const std::string kChannel = "game \"changes\"; 1";
constexpr PgStatement kNotify{"test_notify", "SELECT pg_notify($1, $2)", 2};

// Runs the listener on this thread's io_context and records what it reports.
class NotificationListenerTest : public test::PostgresTest {
protected:
    void startListener() {
        ListenerHandlers handlers;
        handlers.onNotification = [this](const PgNotification& n) { notifications_.push_back(n); };
        handlers.onListening = [this](bool reconnected) { listening_.push_back(reconnected); };
        handlers.onLost = [this](const PgError& e, std::optional<std::chrono::milliseconds> retryIn) {
            lost_.push_back(e);
            retries_.push_back(retryIn.value_or(std::chrono::milliseconds(-1)));
        };
        listener_ = std::make_unique<NotificationListener>(io_.get_executor(), database().url(),
                                                           std::vector<std::string>{kChannel}, handlers,
                                                           ListenerTiming{std::chrono::milliseconds(20),
                                                                          std::chrono::milliseconds(200),
                                                                          std::chrono::seconds(10)});
        listener_->start();
    }

    bool received(const std::string& payload) {
        for (const auto& n : notifications_)
            if (n.payload == payload) return true;
        return false;
    }

    void notify(PgConnection& c, const std::string& payload, bool commit) {
        auto t = PgTransaction::begin(c);
        ASSERT_TRUE(t.ok());
        auto sent = c.run(kNotify, {kChannel, payload});
        ASSERT_TRUE(sent.ok()) << sent.error().message;
        if (commit) {
            ASSERT_EQ(t->commit().outcome, CommitOutcome::committed);
        } else {
            ASSERT_TRUE(t->rollback().ok());
        }
    }

    void TearDown() override {
        listener_.reset();
        PostgresTest::TearDown();
    }

    asio::io_context io_;
    asio::executor_work_guard<asio::io_context::executor_type> work_{io_.get_executor()};
    std::unique_ptr<NotificationListener> listener_;
    std::vector<PgNotification> notifications_;
    std::vector<bool> listening_;
    std::vector<PgError> lost_;
    std::vector<std::chrono::milliseconds> retries_;  // the wait announced with each loss
};

TEST_F(NotificationListenerTest, HearsCommittedNotificationsOnly) {
    startListener();
    ASSERT_TRUE(runUntil(io_, [&] { return !listening_.empty(); })) << (lost_.empty() ? "" : lost_.back().message);
    EXPECT_EQ(listening_, std::vector<bool>{false});

    PgConnection sender = connect();
    notify(sender, "rolled back", false);
    notify(sender, "committed", true);
    // Notifications arrive in commit order, so one from the rolled-back transaction would be here by now.
    ASSERT_TRUE(runUntil(io_, [&] { return received("committed"); }));
    ASSERT_EQ(notifications_.size(), 1u);
    EXPECT_EQ(notifications_[0].channel, kChannel);
    EXPECT_EQ(notifications_[0].senderPid, sender.backendPid());
    EXPECT_TRUE(lost_.empty());
}

TEST_F(NotificationListenerTest, ListensAgainAfterTheDatabaseRestarts) {
    startListener();
    ASSERT_TRUE(runUntil(io_, [&] { return !listening_.empty(); })) << (lost_.empty() ? "" : lost_.back().message);

    cluster().stop();
    // The drop, then at least one attempt that failed while the database was down.
    ASSERT_TRUE(runUntil(io_, [&] { return lost_.size() >= 2; }));
    EXPECT_EQ(listening_.size(), 1u);
    for (const PgError& e : lost_) {
        EXPECT_EQ(e.kind, PgErrorKind::connection) << e.message;
        EXPECT_EQ(e.message.find(cluster().password()), std::string::npos) << e.message;
    }

    cluster().start();
    ASSERT_TRUE(runUntil(io_, [&] { return listening_.size() == 2; })) << lost_.back().message;
    EXPECT_EQ(listening_.back(), true);

    PgConnection sender = connect();
    notify(sender, "after the restart", true);
    ASSERT_TRUE(runUntil(io_, [&] { return received("after the restart"); }));
}

// The wait before the next attempt doubles while the database stays away, and starts again from
// its first value once the listener has listened: a second outage is tried again as quickly as
// the first one was.
TEST_F(NotificationListenerTest, TheBackOffStartsAfreshAfterEachSuccessfulListen) {
    using std::chrono::milliseconds;
    startListener();
    ASSERT_TRUE(runUntil(io_, [&] { return !listening_.empty(); })) << (lost_.empty() ? "" : lost_.back().message);

    cluster().stop();
    ASSERT_TRUE(runUntil(io_, [&] { return lost_.size() >= 6; }));
    const std::vector<milliseconds> firstOutage(retries_.begin(), retries_.begin() + 6);
    EXPECT_EQ(firstOutage, (std::vector<milliseconds>{milliseconds(20), milliseconds(40), milliseconds(80),
                                                      milliseconds(160), milliseconds(200), milliseconds(200)}))
        << "doubled after each failed attempt, up to the most";
    cluster().start();
    ASSERT_TRUE(runUntil(io_, [&] { return listening_.size() == 2; })) << lost_.back().message;

    // The second outage: this node's listening connection is ended from the database's side.
    const std::size_t before = lost_.size();
    PgConnection admin = connect();
    ASSERT_TRUE(admin.execute("SELECT pg_terminate_backend(pid) FROM pg_stat_activity"
                              " WHERE query LIKE 'LISTEN %' AND pid <> pg_backend_pid()")
                    .ok());
    ASSERT_TRUE(runUntil(io_, [&] { return lost_.size() > before; }));
    EXPECT_EQ(retries_[before], milliseconds(20)) << "back to the first wait, not where the last outage left it";
    ASSERT_TRUE(runUntil(io_, [&] { return listening_.size() == 3; })) << lost_.back().message;
}

TEST_F(NotificationListenerTest, NoHandlerRunsOnceItIsGone) {
    startListener();
    ASSERT_TRUE(runUntil(io_, [&] { return !listening_.empty(); }));
    PgConnection sender = connect();
    notify(sender, "sent before the end", true);
    listener_.reset();
    cluster().restart();
    io_.run_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(notifications_.empty());
    EXPECT_TRUE(lost_.empty());
    EXPECT_EQ(listening_.size(), 1u);
}

}  // namespace
}  // namespace banko::server::postgres
