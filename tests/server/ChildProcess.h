// A program a test runs: no shell, optionally as another user, its output in a file.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace banko::server::test {

struct UserIds {
    uid_t uid = 0;
    gid_t gid = 0;
};

// The postgres user's ids when this process runs as root (which PostgreSQL refuses to run as);
// nullopt when not root, so the cluster runs as whoever runs the tests. Throws std::runtime_error
// when root and there is no such user (Debian's postgresql package creates it).
std::optional<UserIds> postgresServiceUser();

// Resource limits set in the child before it starts.
struct ProcessLimits {
    // RLIMIT_NOFILE: {soft, hard}.
    std::optional<std::pair<rlim_t, rlim_t>> openFiles;
    // RLIMIT_FSIZE soft limit (the hard one stays, so a test can lift it with prlimit);
    // SIGXFSZ is ignored, so an oversized write fails instead of killing the child.
    std::optional<rlim_t> fileSize;
};

struct ChildOptions {
    std::optional<UserIds> runAs;  // switch to this user and group before exec
    std::string outputFile;        // stdout and stderr appended here; empty: /dev/null
    // The child gets SIGQUIT when the thread that started it ends, so that a test killed
    // outright leaves no server running.
    bool endWithParentThread = false;
    // The whole environment of the child, "NAME=value"; the parent's PATH, LANG and TZ are added
    // unless it names them.
    std::vector<std::string> environment;
};

class ChildProcess {
public:
    // Starts argv[0] (a full path) with argv; throws std::runtime_error when fork fails.
    ChildProcess(std::vector<std::string> argv, ChildOptions options, ProcessLimits limits = {});
    ~ChildProcess();  // SIGKILL and reap when still running
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return pid_; }
    // The wait status once it has ended (without waiting), else nullopt.
    std::optional<int> ended();
    // Sends sig and waits up to `grace`, then SIGKILL; returns the wait status.
    int stop(int sig, std::chrono::seconds grace = std::chrono::seconds(60));
    // Waits for the end; returns the wait status.
    int wait();

private:
    pid_t pid_ = -1;
    std::optional<int> status_;
};

// Runs argv to its end; returns the wait status.
int runToEnd(std::vector<std::string> argv, ChildOptions options);

// A wait status as words for a message: "exit 1", "signal 9".
std::string describeStatus(int status);

// The last `maxBytes` of a file, for a failure message; empty when it cannot be read.
std::string fileTail(const std::string& path, std::size_t maxBytes = 4000);

}  // namespace banko::server::test
