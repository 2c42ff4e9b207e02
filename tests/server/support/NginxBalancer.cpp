// nginx as the load balancer in front of several local nodes, for a test.
#include "server/support/NginxBalancer.h"

#include "server/support/FreePort.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace banko::server::test {

namespace {

// How long a response may be silent (a stream's heartbeats must come more often).
constexpr std::chrono::seconds kReadTimeout = std::chrono::hours(1);

// Every node port becomes one server line in the upstream, so nginx's default round-robin rotates
// over them: nodes {8001, 8002} give two lines. The pid file, logs and temporary paths all sit
// inside the folder.
std::string configuration(const std::string& folder, unsigned short port, const std::vector<unsigned short>& nodes,
                          const NginxOptions& options) {
    std::string servers;
    for (unsigned short node : nodes) servers += "    server 127.0.0.1:" + std::to_string(node) + ";\n";
    // kReadTimeout has seconds as its type, so count() gives 3600 and the text is "3600s".
    const std::string timeout = std::to_string(kReadTimeout.count()) + "s";
    const std::string connections = std::to_string(options.workerConnections);
    // The user directive is written only when running as root. daemon off keeps the master in the
    // foreground, where ChildProcess can watch it and stop it.
    return (geteuid() == 0 ? "user root;\n" : "") + std::string("daemon off;\n") +
           "worker_processes 1;\n"
           "worker_rlimit_nofile " + std::to_string(2 * options.workerConnections + 64) + ";\n"
           "pid " + folder + "/nginx.pid;\n"
           "error_log " + folder + "/error.log warn;\n"
           "events { worker_connections " + connections + "; }\n"
           "http {\n"
           "  access_log " + folder + "/access.log;\n"
           "  client_body_temp_path " + folder + "/client_body;\n"
           "  proxy_temp_path " + folder + "/proxy;\n"
           "  fastcgi_temp_path " + folder + "/fastcgi;\n"
           "  uwsgi_temp_path " + folder + "/uwsgi;\n"
           "  scgi_temp_path " + folder + "/scgi;\n"
           "  upstream banko_nodes {\n" + servers +
           "    keepalive 32;\n"
           "  }\n"
           "  server {\n"
           "    listen 127.0.0.1:" + std::to_string(port) + ";\n"
           "    location / {\n"
           "      proxy_pass http://banko_nodes;\n"
           "      proxy_http_version 1.1;\n"
           "      proxy_set_header Connection \"\";\n"
           "      proxy_set_header Host $host;\n"
           "      proxy_set_header X-Real-IP $remote_addr;\n"
           "      proxy_buffering off;\n"
           "      proxy_read_timeout " + timeout + ";\n"
           "      proxy_send_timeout " + timeout + ";\n"
           "    }\n"
           "  }\n"
           "}\n";
}

}  // namespace

NginxBalancer::NginxBalancer(const std::vector<unsigned short>& nodePorts, NginxOptions options) {
    if (nodePorts.empty()) throw std::invalid_argument("nginx needs at least one node");
    const char* binary = std::getenv("BANKO_NGINX");
    // The port is chosen before nginx starts, since the configuration must name it.
    port_ = freeTcpPort();
    const std::string conf = folder_.file("nginx.conf");
    // The temporary ofstream closes at the end of this statement, so the file is complete before
    // nginx reads it.
    std::ofstream(conf) << configuration(folder_.path(), port_, nodePorts, options);
    // -e: even the messages before the configuration is read go to the folder, not /var/log/nginx.
    nginx_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{binary ? binary : "/usr/sbin/nginx", "-p", folder_.path() + "/", "-c", conf, "-e",
                                 folder_.file("error.log")},
        ChildOptions{std::nullopt, folder_.file("output.log"), true, {}});
    // Polls every 10 ms for up to 30 s. It checks ended() before the deadline, so an nginx that
    // exits reports its status and logs at once.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!acceptsConnections(port_)) {
        if (auto status = nginx_->ended())
            throw std::runtime_error("nginx ended at start (" + describeStatus(*status) + "):\n" + errorLog() +
                                     fileTail(folder_.file("output.log")));
        if (std::chrono::steady_clock::now() > deadline) {
            // Stops nginx here, because the destructor does not run when the constructor throws.
            stop();
            throw std::runtime_error("nginx did not listen within 30 s:\n" + errorLog());
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

NginxBalancer::~NginxBalancer() { stop(); }

void NginxBalancer::stop() {
    // Resetting afterwards makes a second stop(), and the destructor after an explicit stop, do
    // nothing.
    if (nginx_) nginx_->stop(SIGTERM, std::chrono::seconds(10));
    nginx_.reset();
}

std::string NginxBalancer::errorLog() const { return fileTail(folder_.file("error.log")); }

}  // namespace banko::server::test
