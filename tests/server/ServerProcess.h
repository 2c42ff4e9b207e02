// Runs the real banko-server binary for a test: a free port, a temporary folder, clean stop.
#pragma once

#include "server/ChildProcess.h"

#include <chrono>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

namespace banko::server::test {

// A scratch folder removed with everything in it when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

class ServerProcess {
public:
    // Starts the server with --listen 127.0.0.1:0 and the given extra arguments (a later
    // --listen among them wins) and environment ("NAME=value"), and waits until it prints
    // the address it took. Throws std::runtime_error with the server's output when it ends
    // at start.
    explicit ServerProcess(std::vector<std::string> args, std::vector<std::string> env = {}, ProcessLimits limits = {});
    ~ServerProcess();  // SIGKILL if still running
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    unsigned short port() const { return port_; }
    // The listening address as printed, without brackets ("127.0.0.1", "::1").
    const std::string& host() const { return host_; }
    // -1 once stopped.
    pid_t pid() const { return child_ ? child_->pid() : -1; }
    // Sends sig and waits for the end; returns the exit status as waitpid reports it.
    int stop(int sig);
    // Everything the server printed on standard output and error so far (after stop: all of it).
    std::string output() const;
    // Waits until the output holds text; false when it has not appeared within `wait`.
    bool waitForOutput(const std::string& text, std::chrono::seconds wait = std::chrono::seconds(20)) const;
    // A "VmHWM"-style line of /proc/PID/status in KiB (peak RSS: "VmHWM", current: "VmRSS").
    long memoryKiB(const std::string& field) const;

private:
    unsigned short port_ = 0;
    std::string host_;
    std::string outputPath_;
    TempDir scratch_;
    std::unique_ptr<ChildProcess> child_;  // null once it has ended
};

// Where the tests find the server binary (set by the build).
std::string serverBinary();

}  // namespace banko::server::test
