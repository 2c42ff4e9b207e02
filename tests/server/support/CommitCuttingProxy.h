// A TCP proxy in front of PostgreSQL that can break a connection at its COMMIT, for tests.
#pragma once

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace banko::server::test {

enum class CommitCut {
    beforeServer,  // the COMMIT never reaches the server, which rolls the transaction back
    afterServer,   // the server commits, and its answer is dropped with the connection
};

// Listens on a free port of 127.0.0.1 and passes every connection through to the target port,
// until a cut is armed: then the next simple-query COMMIT a client sends ends its connection,
// before or after the server has it. New connections can be refused as well, as while the
// database is out of reach. Plain TCP only (libpq's sslmode=prefer is refused by the test
// cluster, so the bytes are readable).
class CommitCuttingProxy {
public:
    explicit CommitCuttingProxy(unsigned short target);
    ~CommitCuttingProxy();  // closes every connection and joins its threads
    CommitCuttingProxy(const CommitCuttingProxy&) = delete;
    CommitCuttingProxy& operator=(const CommitCuttingProxy&) = delete;

    unsigned short port() const { return port_; }
    void cutAtNextCommit(CommitCut where);
    // Whether the armed cut has happened.
    bool cut() const { return cut_.load(); }
    // While true, new connections are closed as soon as they come.
    void refuseConnections(bool refuse) { refusing_ = refuse; }

private:
    void acceptLoop();
    void pump(int client, int server);

    unsigned short target_;
    unsigned short port_ = 0;
    int listener_ = -1;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> refusing_{false};
    std::atomic<bool> cut_{false};
    std::mutex mutex_;
    bool armed_ = false;
    CommitCut where_ = CommitCut::beforeServer;
    std::vector<std::thread> pumps_;
    std::thread acceptor_;
};

}  // namespace banko::server::test
