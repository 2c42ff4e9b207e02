// Connections and prepared statements against a real cluster: values travel intact, bad ones are refused.
#include "TestQueries.h"
#include "server/store/postgres/PgConnection.h"
#include "server/support/FreePort.h"
#include "server/support/PostgresEnvironment.h"

#include <gtest/gtest.h>

namespace banko::server::postgres {
namespace {

using test::PostgresTest;

// Each statement pairs a server-side prepared name with its SQL and its count of $n parameters,
// and run refuses a value list whose length differs from that count.
constexpr PgStatement kInsert{"test_insert", "INSERT INTO texts(id, v) VALUES ($1, $2)", 2};
constexpr PgStatement kSelect{"test_select", "SELECT v FROM texts WHERE id = $1", 1};
// Casting $1 to text sends the value back through the server without touching a table, so binding
// and result reading are checked apart from storage.
constexpr PgStatement kEcho{"test_echo", "SELECT $1::text", 1};

// Repeats two-byte letters, a four-byte emoji and spaces until the string passes 200000 bytes, so
// the round trip covers multi-byte UTF-8 in one very large value.
std::string longUtf8() {
    std::string text;
    while (text.size() < 200000) text += "æøå ÆØÅ 🎱 ";
    return text;
}

class PgConnectionTest : public PostgresTest {};

TEST_F(PgConnectionTest, HostileTextsRoundTripAsPlainValues) {
    PgConnection c = connect();
    ASSERT_TRUE(c.execute("CREATE TABLE texts (id integer PRIMARY KEY, v text)").ok());
    // Quotes, dollar signs, placeholders, backslash escapes and control characters would change
    // the meaning of SQL built by pasting text; as bound values each must come back byte for byte,
    // and the empty string and nullopt must stay distinct.
    const std::optional<std::string> values[] = {
        "'; DROP TABLE texts; --",
        "\"texts\"",
        "back\\slash \\' \\\\ \\x00 \\0",
        "E'\\n' $$ $1 $2 %s %n {}",
        "line\nbreak\ttab\rreturn",
        "\x01\x1f\x7f",
        "",
        longUtf8(),
        std::nullopt,
    };
    // Ids start at 1 and follow the array order, so after the loop id equals the number of rows
    // inserted, nine, which the final count checks.
    int id = 0;
    for (const auto& value : values) {
        ++id;
        // An empty optional becomes an SQL NULL parameter, not an empty string.
        PgValue v = value ? PgValue(*value) : PgValue(std::nullopt);
        auto inserted = c.run(kInsert, {id, v});
        ASSERT_TRUE(inserted.ok()) << inserted.error().message;
        EXPECT_EQ(inserted->affectedRows(), 1);

        auto read = c.run(kSelect, {id});
        ASSERT_TRUE(read.ok()) << read.error().message;
        ASSERT_EQ(read->rows(), 1);
        // Only the nullopt case may read as NULL; the empty string must read as not null.
        EXPECT_EQ(read->isNull(0, 0), !value) << id;
        if (value) {
            EXPECT_EQ(read->text(0, 0), *value) << id;
        }

        auto echoed = c.run(kEcho, {v});
        ASSERT_TRUE(echoed.ok()) << echoed.error().message;
        // A NULL echo is not compared by text, only the non-null values are.
        if (value) {
            EXPECT_EQ(echoed->text(0, 0), *value) << id;
        }
    }
    EXPECT_EQ(test::queryInteger(c, "SELECT count(*) FROM texts"), id);
}

// what names the case in failure messages; sqlState is empty for the badInput cases, which carry
// no server SQLSTATE.
struct Refusal {
    const char* what;
    std::vector<PgValue> values;
    PgErrorKind kind;
    const char* sqlState;
};

TEST_F(PgConnectionTest, RefusedValuesLeaveTheConnectionUsable) {
    PgConnection c = connect();
    // The NUL byte and the wrong value counts (kEcho takes exactly one) are refused as badInput,
    // while the invalid UTF-8 reaches the server and is refused there as a statement error with
    // its SQLSTATE.
    const Refusal cases[] = {
        {"a NUL byte, which would cut the text short", {PgValue(std::string("ab\0cd", 5))}, PgErrorKind::badInput, ""},
        {"bytes that are not UTF-8", {PgValue("\xff\xfe")}, PgErrorKind::statement, "22021"},
        {"too few values", {}, PgErrorKind::badInput, ""},
        {"too many values", {PgValue("a"), PgValue("b")}, PgErrorKind::badInput, ""},
    };
    for (const Refusal& r : cases) {
        // The stored vector is passed as a span so the empty list of the too-few case can be sent
        // as is.
        auto result = c.run(kEcho, std::span<const PgValue>(r.values));
        ASSERT_FALSE(result.ok()) << r.what;
        EXPECT_EQ(result.error().kind, r.kind) << r.what << ": " << result.error().message;
        EXPECT_EQ(result.error().sqlState, r.sqlState) << r.what;
        // After each refusal the connection must not be marked broken and must answer the next
        // statement, so a refused value does not leave it unusable.
        EXPECT_FALSE(c.broken()) << r.what;
        auto after = c.run(kEcho, {"still here"});
        ASSERT_TRUE(after.ok()) << r.what << ": " << after.error().message;
        EXPECT_EQ(after->text(0, 0), "still here");
    }
}

// A pipeline answers for every call in order; one that fails stops the rest, inside a transaction
// too, and the connection carries on. Long pipelines must not wait for themselves.
TEST_F(PgConnectionTest, APipelineRunsItsCallsInOrderAndStopsAtTheFirstFailure) {
    PgConnection c = connect();
    ASSERT_TRUE(c.execute("CREATE TABLE texts (id integer PRIMARY KEY, v text)").ok());
    // static storage keeps kBegin alive for the pointers that the PgCall entries hold.
    static constexpr PgStatement kBegin{"test_begin", "BEGIN", 0};
    std::vector<PgCall> calls{{&kBegin, {}}};
    const std::string large(2000, 'x');
    // 3000 inserts of 2000 bytes each put about 6 MB of parameters into one pipeline, large enough
    // to test the no-waiting rule above.
    for (int id = 1; id <= 3000; ++id) calls.push_back({&kInsert, {id, large}});
    calls.push_back({&kEcho, {"last"}});
    auto all = c.runAll(calls);
    ASSERT_TRUE(all.ok()) << all.error().message;
    // One result per call, BEGIN included: 1 + 3000 + 1 = 3002, so index 1 is the first insert.
    ASSERT_EQ(all->size(), calls.size());
    EXPECT_EQ((*all)[1].affectedRows(), 1);
    EXPECT_EQ(all->back().text(0, 0), "last");
    // runAll leaves the transaction that its BEGIN opened still open, so the rows only count after
    // this COMMIT.
    ASSERT_TRUE(c.execute("COMMIT").ok());
    EXPECT_EQ(test::queryInteger(c, "SELECT count(*) FROM texts"), 3000);

    // Id 1 already exists from the batch above, so the third call fails with a unique violation;
    // 5001 was inserted before it, and 5002 comes after the failure and is not run.
    const std::vector<PgCall> failing{{&kBegin, {}}, {&kInsert, {5001, "kept?"}}, {&kInsert, {1, "twice"}},
                                      {&kInsert, {5002, "skipped"}}};
    auto refused = c.runAll(failing);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().sqlState, "23505") << refused.error().message;
    EXPECT_FALSE(c.broken());
    // The failure ends the batch but not the transaction, which stays open until this ROLLBACK
    // discards row 5001.
    EXPECT_TRUE(c.inTransaction());
    ASSERT_TRUE(c.execute("ROLLBACK").ok());
    EXPECT_EQ(test::queryInteger(c, "SELECT count(*) FROM texts"), 3000) << "nothing of the failed transaction";

    // The NUL byte is refused as badInput before sending, and the next pipeline must still work on
    // the same connection.
    const std::vector<PgCall> badValue{{&kEcho, {PgValue(std::string("a\0b", 3))}}};
    auto refusedBeforeSending = c.runAll(badValue);
    ASSERT_FALSE(refusedBeforeSending.ok());
    EXPECT_EQ(refusedBeforeSending.error().kind, PgErrorKind::badInput);
    const std::vector<PgCall> after{{&kEcho, {"still here"}}};
    auto again = c.runAll(after);
    ASSERT_TRUE(again.ok()) << again.error().message;
    EXPECT_EQ((*again)[0].text(0, 0), "still here");
}

TEST_F(PgConnectionTest, OneNameCannotStandForTwoStatements) {
    PgConnection c = connect();
    ASSERT_TRUE(c.run(kEcho, {"x"}).ok());
    // Reusing kEcho's prepared name with different SQL is refused as badInput, rather than
    // silently running the statement first prepared under that name.
    auto other = c.run(PgStatement{kEcho.name, "SELECT $1::text || 'y'", 1}, {"x"});
    ASSERT_FALSE(other.ok());
    EXPECT_EQ(other.error().kind, PgErrorKind::badInput);
}

TEST_F(PgConnectionTest, TypedGettersReadWhatTheServerWrites) {
    PgConnection c = connect();
    // 9007199254740993 is 2^53 + 1, which a double cannot hold exactly, so integer must read it
    // without going through floating point.
    auto r = c.execute("SELECT 9007199254740993::bigint, -7, true, false, NULL::integer, 'x', '12a', ''");
    ASSERT_TRUE(r.ok()) << r.error().message;
    EXPECT_EQ(r->columns(), 8);
    EXPECT_EQ(r->integer(0, 0), 9007199254740993);
    EXPECT_EQ(r->integer(0, 1), -7);
    EXPECT_EQ(r->boolean(0, 2), true);
    EXPECT_EQ(r->boolean(0, 3), false);
    EXPECT_TRUE(r->isNull(0, 4));
    // integer and boolean give nullopt both for NULL and for text that is not wholly a value of
    // that type: 'x', '12a' with its trailing letters, and the empty string, which unlike NULL is
    // not null.
    EXPECT_EQ(r->integer(0, 4), std::nullopt);
    EXPECT_EQ(r->boolean(0, 5), std::nullopt);
    EXPECT_EQ(r->integer(0, 5), std::nullopt);
    EXPECT_EQ(r->integer(0, 6), std::nullopt);
    EXPECT_EQ(r->integer(0, 7), std::nullopt);
    EXPECT_FALSE(r->isNull(0, 7));
}

TEST_F(PgConnectionTest, ConnectionFailuresAreValuesWithoutThePassword) {
    const unsigned short unused = test::freeTcpPort();
    const std::string password = cluster().password();
    struct Case {
        std::string url;
        PgErrorKind kind;
    };
    // The keyword-style string is expected to be refused as badInput, and the URL forms (wrong
    // password, undecodable escape, port with no server, missing database) as connection failures;
    // each contains the password, so every message is checked not to contain it.
    const Case cases[] = {
        {"host=127.0.0.1 password=" + password, PgErrorKind::badInput},
        {"postgresql://banko_test:wrong-" + password + "@127.0.0.1:" + std::to_string(cluster().port()) + "/" +
             database().name(),
         PgErrorKind::connection},
        // libpq quotes a token it cannot decode, here the password itself.
        {"postgresql://banko_test:" + password + "%zzPass@127.0.0.1:" + std::to_string(cluster().port()) + "/" +
             database().name(),
         PgErrorKind::connection},
        {cluster().url(database().name(), unused), PgErrorKind::connection},
        {cluster().url("no_such_db"), PgErrorKind::connection},
    };
    for (const Case& c : cases) {
        auto connection = PgConnection::open(c.url);
        ASSERT_FALSE(connection.ok()) << c.url;
        EXPECT_EQ(connection.error().kind, c.kind) << connection.error().message;
        EXPECT_EQ(connection.error().message.find(password), std::string::npos) << connection.error().message;
    }
    // The same URL with the right password works over TCP.
    auto good = PgConnection::open(database().url());
    ASSERT_TRUE(good.ok()) << good.error().message;
    EXPECT_FALSE(good->broken());
}

}  // namespace
}  // namespace banko::server::postgres
