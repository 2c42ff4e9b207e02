// Runs the real banko-server binary for a test: a free port, a temporary folder, clean stop.
#pragma once

#include <string>
#include <sys/types.h>
#include <utility>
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
    // Starts the server with --listen 127.0.0.1:0 and the given extra arguments and
    // environment ("NAME=value"), and waits until it prints the port it took.
    explicit ServerProcess(std::vector<std::string> args, std::vector<std::string> env = {});
    ~ServerProcess();  // SIGKILL if still running
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    unsigned short port() const { return port_; }
    pid_t pid() const { return pid_; }
    // Sends sig and waits for the end; returns the exit status as waitpid reports it.
    int stop(int sig);
    // Everything the server printed on standard output and error so far (after stop: all of it).
    std::string output() const;

private:
    pid_t pid_ = -1;
    unsigned short port_ = 0;
    std::string outputPath_;
    TempDir scratch_;
};

// Where the tests find the server binary (set by the build).
std::string serverBinary();

}  // namespace banko::server::test
