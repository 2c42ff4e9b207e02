// Running nodes on PostgreSQL: the database going away and coming back, nodes starting at once,
// and a password that never reaches the output.
#include "server/EventStreamClient.h"
#include "server/ServerFixture.h"
#include "server/store/postgres/PgConnection.h"

#include <csignal>
#include <future>
#include <thread>

namespace banko::server::test {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

class PostgresOperation : public ServerFixture {
protected:
    StoreKind storeKind() const override { return StoreKind::postgres; }
    PostgresCluster& cluster() { return PostgresEnvironment::cluster(); }

    // Another node on the fixture's database.
    std::unique_ptr<ServerProcess> startNode() { return std::make_unique<ServerProcess>(std::vector<std::string>{"--db", database()}); }

    // The body of /healthz once it stops being what it was; waits up to 30 s.
    std::string healthOnceNot(HttpClient& node, const std::string& was) {
        std::string body = was;
        for (auto until = std::chrono::steady_clock::now() + 30s; body == was && std::chrono::steady_clock::now() < until;) {
            std::this_thread::sleep_for(50ms);
            body = node.get("/healthz").body;
        }
        return body;
    }
};

// A read the database holds back (another session has locked the games table) holds up only its
// own request: on the same I/O thread (--threads 1) another request is answered meanwhile, and
// the held one once the lock goes. Shown by the order of events, not by how long anything takes.
TEST_F(PostgresOperation, AHeldReadHoldsUpNoOtherRequestOnItsThread) {
    startServer({"--threads", "1"});
    ASSERT_EQ(write("Spil i gang", "5", "123456", "20:00:00", "").body, "1");
    auto locker = postgres::PgConnection::open(postgres->socketUrl());
    auto watcher = postgres::PgConnection::open(postgres->socketUrl());
    ASSERT_TRUE(locker.ok() && watcher.ok());
    ASSERT_TRUE(locker->execute("BEGIN; LOCK TABLE games IN ACCESS EXCLUSIVE MODE").ok());

    const unsigned short port = server->port();
    auto held = std::async(std::launch::async, [port] { return HttpClient(port).get("/api/games/123456"); });
    // The read has reached the database and waits there for the lock.
    auto waiting = [&] {
        auto r = watcher->execute(
            "SELECT count(*) FROM pg_locks l JOIN pg_class c ON c.oid = l.relation WHERE NOT l.granted"
            " AND c.relname = 'games'");
        return r.ok() && r->integer(0, 0).value_or(0) > 0;
    };
    for (auto until = std::chrono::steady_clock::now() + 30s; !waiting() && std::chrono::steady_clock::now() < until;)
        std::this_thread::sleep_for(20ms);
    ASSERT_TRUE(waiting()) << "the read never reached the lock";

    // Bounded only so that a server that blocks its thread fails here instead of hanging the run.
    auto other = std::async(std::launch::async, [port] { return HttpClient(port).get("/healthz"); });
    const bool answered = other.wait_for(30s) == std::future_status::ready;
    EXPECT_TRUE(answered) << "a request on the same I/O thread waited for the held read";
    if (answered) {
        EXPECT_EQ(other.get().body, "ok");
    }
    EXPECT_EQ(held.wait_for(0s), std::future_status::timeout) << "the read was still held when the other was answered";
    EXPECT_TRUE(waiting());

    ASSERT_TRUE(locker->execute("COMMIT").ok());
    auto state = held.get();
    EXPECT_EQ(state.status, 200);
    EXPECT_EQ(json::parse(state.body)["lastNumber"], "5");
}

// While the database is down, posts are 503 and /healthz says so; nothing is answered "1". Once
// it is back the node carries on by itself, listening again: a follower on this node hears a
// write made on another.
TEST_F(PostgresOperation, WhileTheDatabaseIsDownPostsAre503AndTheNodeComesBackByItself) {
    auto other = startNode();
    HttpClient otherClient(other->port());
    ASSERT_EQ(write("Spil i gang", "5", "123456", "20:00:00", "").body, "1");
    EventStreamClient follower(server->port(), "123456");
    ASSERT_TRUE(follower.next().has_value());

    cluster().stop();
    auto refused = write("Spil i gang", "6", "123456", "20:00:05", "");
    EXPECT_EQ(refused.status, 503);
    EXPECT_NE(refused.body, "1");
    EXPECT_EQ(update("Pause", "6", "123456", "Kaffe").status, 503);
    EXPECT_EQ(client->get("/api/games/123456").status, 503);
    auto health = client->get("/healthz");
    EXPECT_EQ(health.status, 503) << health.body;
    EXPECT_EQ(otherClient.get("/healthz").status, 503) << "a node that was not posting to knows it too";

    cluster().start();
    EXPECT_EQ(healthOnceNot(*client, health.body), "ok");
    EXPECT_EQ(healthOnceNot(otherClient, health.body), "ok");
    auto written = otherClient.post(kSpille + "BankoWrite.php", writeBody("Spil i gang", "7", "123456", "20:00:10", ""));
    ASSERT_EQ(written.body, "1");
    auto heard = follower.next(10s);
    ASSERT_TRUE(heard.has_value()) << "the follower's node did not hear the other node's write";
    EXPECT_EQ(json::parse(heard->data)["called"], json::parse("[5,7]")) << "the refused write was not stored";

    const std::string password = cluster().password();
    for (auto* node : {server.get(), other.get()}) {
        node->stop(SIGTERM);
        EXPECT_NE(node->output().find("not hearing the database's changes"), std::string::npos) << node->output();
        EXPECT_EQ(node->output().find(password), std::string::npos) << "the password reached the output";
    }
}

// Nodes started at once on an empty database agree on one schema, and share the games.
TEST_F(PostgresOperation, NodesStartingAtOnceShareOneSchema) {
    server.reset();
    postgres.reset();
    const std::string empty = database();
    std::vector<std::future<std::unique_ptr<ServerProcess>>> starting;
    for (int i = 0; i < 3; ++i)
        starting.push_back(std::async(std::launch::async, [&empty] {
            return std::make_unique<ServerProcess>(std::vector<std::string>{"--db", empty});
        }));
    std::vector<std::unique_ptr<ServerProcess>> nodes;
    for (auto& node : starting) ASSERT_NO_THROW(nodes.push_back(node.get()));
    HttpClient first(nodes[0]->port()), last(nodes[2]->port());
    ASSERT_EQ(first.post(kSpille + "BankoWrite.php", writeBody("Spil i gang", "9", "123456", "20:00:00", "")).body, "1");
    EXPECT_EQ(json::parse(last.get("/api/games/123456").body)["called"], json::parse("[9]"));
}

// A database the server cannot use stops it at start with a line that says why, without the
// password of the URL it was given.
TEST_F(PostgresOperation, AnUnusableDatabaseStopsTheStartWithoutShowingThePassword) {
    const std::string password = cluster().password();
    const std::string wrong = cluster().url("no_such_database");
    try {
        ServerProcess refused({"--db", wrong});
        ADD_FAILURE() << "started on a database that does not exist";
    } catch (const std::runtime_error& e) {
        std::string output = e.what();
        EXPECT_NE(output.find("no_such_database"), std::string::npos) << output;
        EXPECT_EQ(output.find(password), std::string::npos) << output;
    }
}

}  // namespace
}  // namespace banko::server::test
