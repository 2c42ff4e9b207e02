// nginx as the load balancer in front of several local nodes, for a test.
#pragma once

#include "server/ServerProcess.h"
#include "server/ChildProcess.h"

#include <memory>
#include <string>
#include <vector>

namespace banko::server::test {

// Runs nginx in the foreground with a configuration of its own in a temporary folder (prefix,
// pid file, logs and temporary paths all inside it), listening on a free port of 127.0.0.1 and
// passing every request round-robin to 127.0.0.1:port of each node, set up as the game server
// wants it: HTTP/1.1 with kept-alive upstream connections, responses unbuffered (server-sent
// events pass at once), long reads, and the client's address in X-Real-IP. A request whose node
// refuses the connection goes to the next node; a POST that reached a node is never sent twice.
// As root, the workers run as root too (their folder is root's).
struct NginxOptions {
    // Each follower takes two: one from the client, one to a node. A benchmark with thousands
    // raises it (nginx then also raises its open-file limit as far as it may).
    int workerConnections = 4096;
};

class NginxBalancer {
public:
    // Throws std::runtime_error with nginx's error log when it does not start. The binary is
    // BANKO_NGINX when set, else /usr/sbin/nginx.
    explicit NginxBalancer(const std::vector<unsigned short>& nodePorts, NginxOptions options = {});
    ~NginxBalancer();  // stops nginx (SIGTERM: open streams are cut)
    NginxBalancer(const NginxBalancer&) = delete;
    NginxBalancer& operator=(const NginxBalancer&) = delete;

    unsigned short port() const { return port_; }
    void stop();
    std::string errorLog() const;

private:
    TempDir folder_;
    unsigned short port_ = 0;
    std::unique_ptr<ChildProcess> nginx_;
};

}  // namespace banko::server::test
