// A private PostgreSQL cluster for tests: its own folder, socket and port, stopped and removed at the end.
#pragma once

#include "server/ServerProcess.h"
#include "server/ChildProcess.h"

#include <memory>
#include <optional>
#include <string>

namespace banko::server::test {

enum class PostgresStop {
    fast,       // clients are disconnected, open transactions rolled back, a clean checkpoint
    immediate,  // like a crash: the next start recovers from the WAL
};

// initdb into a temporary folder, then the server in the foreground as a child of this thread:
// as the postgres user when the test runs as root, with fsync and synchronous_commit on (what the
// game server promises rests on them), listening on a socket in its own folder and on a free port
// of 127.0.0.1. TCP asks for the superuser's password, which is random; the socket folder is
// reachable by the cluster's user (and root) only and needs none. Nothing is shared with a
// cluster of the system's (no /var/run/postgresql, no port 5432 assumed).
// Thread: start it (and restart it) on the thread that lives as long as it should, normally the
// test's main thread: the server is sent SIGQUIT when that thread ends, so a test killed outright
// leaves no server behind.
class PostgresCluster {
public:
    // Creates the cluster and starts it. Throws std::runtime_error with the tail of the server's
    // log when initdb or the start fails. The binaries come from BANKO_POSTGRES_BIN when set,
    // else the newest /usr/lib/postgresql/N/bin.
    PostgresCluster();
    ~PostgresCluster();  // stops (fast) and removes the folder
    PostgresCluster(const PostgresCluster&) = delete;
    PostgresCluster& operator=(const PostgresCluster&) = delete;

    // Stops the server; its data stays. Clients see their connections end.
    void stop(PostgresStop mode = PostgresStop::fast);
    // Starts it again on the same port and socket, so URLs handed out stay valid; waits until it
    // takes connections. Throws std::runtime_error when it does not.
    void start();
    void restart(PostgresStop mode = PostgresStop::fast) {
        stop(mode);
        start();
    }

    unsigned short port() const { return port_; }
    // postgresql://banko_test:PASSWORD@127.0.0.1:PORT/database, the form an operator configures;
    // port 0 is the cluster's own, another one reaches it through something in between (or nothing).
    std::string url(const std::string& database, unsigned short port = 0) const;
    // postgresql:///database?host=SOCKET-FOLDER&port=PORT&user=banko_test, no password.
    std::string socketUrl(const std::string& database) const;
    // The superuser's password (for a test that needs a wrong one, or redaction).
    const std::string& password() const { return password_; }

    // A new empty database with a name of its own; starts the server first when it is stopped (a
    // test that failed half-way may have left it so). Throws std::runtime_error on failure.
    std::string createDatabase();
    // Ends its connections and drops it; errors are ignored (the cluster may be down).
    void dropDatabase(const std::string& name) noexcept;

    // What the server has logged so far.
    std::string log() const;

private:
    TempDir folder_;
    std::optional<UserIds> user_;
    std::string bin_, data_, socketFolder_, logFile_, password_;
    unsigned short port_ = 0;
    int databases_ = 0;
    std::unique_ptr<ChildProcess> server_;
};

// A fresh database on a cluster, dropped when the object goes.
class TestDatabase {
public:
    explicit TestDatabase(PostgresCluster& cluster) : cluster_(cluster), name_(cluster.createDatabase()) {}
    ~TestDatabase() { cluster_.dropDatabase(name_); }
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    const std::string& name() const { return name_; }
    std::string url() const { return cluster_.url(name_); }
    std::string socketUrl() const { return cluster_.socketUrl(name_); }

private:
    PostgresCluster& cluster_;
    std::string name_;
};

}  // namespace banko::server::test
