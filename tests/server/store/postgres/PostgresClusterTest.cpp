// The test cluster itself: durable settings, and a restart mid-test that keeps what was committed.
#include "server/store/postgres/PgConnection.h"
#include "server/support/PostgresEnvironment.h"

#include <gtest/gtest.h>

namespace banko::server::test {
namespace {

using postgres::PgConnection;

class PostgresClusterTest : public PostgresTest {};

TEST_F(PostgresClusterTest, KeepsCommittedWorkThroughACrashAndRestart) {
    {
        PgConnection c = connect();
        // Each of these settings must show "on", or a crash could lose the commit this test
        // expects to survive.
        for (const char* setting : {"fsync", "synchronous_commit", "full_page_writes"}) {
            auto shown = c.execute(std::string("SHOW ") + setting);
            ASSERT_TRUE(shown.ok()) << shown.error().message;
            EXPECT_EQ(shown->text(0, 0), "on") << setting;
        }
        ASSERT_TRUE(c.execute("CREATE TABLE kept (v text); INSERT INTO kept VALUES ('committed')").ok());
        // This transaction is left open, so the restart must drop its row and keep only the
        // committed one.
        ASSERT_TRUE(c.execute("BEGIN; INSERT INTO kept VALUES ('open')").ok());

        // An immediate stop skips the clean shutdown, so the old connection must fail with a
        // connection error and be marked broken.
        cluster().restart(PostgresStop::immediate);
        auto after = c.execute("SELECT 1");
        ASSERT_FALSE(after.ok());
        EXPECT_EQ(after.error().kind, postgres::PgErrorKind::connection) << after.error().message;
        EXPECT_TRUE(c.broken());
    }
    // The same URLs work after the restart.
    for (const std::string& url : {database().url(), database().socketUrl()}) {
        auto again = PgConnection::open(url);
        ASSERT_TRUE(again.ok()) << again.error().message;
        // string_agg joins every row, so a surviving 'open' row would read as "committed,open".
        auto rows = again->execute("SELECT string_agg(v, ',') FROM kept");
        ASSERT_TRUE(rows.ok()) << rows.error().message;
        EXPECT_EQ(rows->text(0, 0), "committed");
    }
}

}  // namespace
}  // namespace banko::server::test
