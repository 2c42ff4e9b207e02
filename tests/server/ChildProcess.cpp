// A program a test runs: no shell, optionally as another user, its output in a file.
#include "server/ChildProcess.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <grp.h>
#include <iterator>
#include <pwd.h>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace banko::server::test {

std::optional<UserIds> postgresServiceUser() {
    if (geteuid() != 0) return std::nullopt;
    const passwd* user = getpwnam("postgres");
    if (!user) throw std::runtime_error("running as root needs the postgres user (Debian's postgresql package makes it)");
    return UserIds{user->pw_uid, user->pw_gid};
}

// Builds the argv and envp pointer arrays before fork, pointing into the local strings, so the
// child needs no allocation before exec; the child never leaves this constructor (it ends in
// execve or _exit), so those strings outlive every use.
ChildProcess::ChildProcess(std::vector<std::string> argv, ChildOptions options, ProcessLimits limits) {
    std::vector<std::string> environment = options.environment;
    // For each of PATH, LANG and TZ, the parent's value is appended only when the parent has it
    // set and no entry already starts with "NAME=". For example, with environment {"PATH=/bin"}
    // and a parent that has PATH and LANG=C, the result is {"PATH=/bin", "LANG=C"}.
    for (const char* name : {"PATH", "LANG", "TZ"}) {
        const std::string prefix = std::string(name) + "=";
        const bool named = std::any_of(environment.begin(), environment.end(),
                                       [&](const std::string& entry) { return entry.starts_with(prefix); });
        if (const char* value = std::getenv(name); value && !named) environment.push_back(prefix + value);
    }
    std::vector<char*> args, envs;
    for (auto& a : argv) args.push_back(a.data());
    for (auto& e : environment) envs.push_back(e.data());
    args.push_back(nullptr);
    envs.push_back(nullptr);
    const std::string output = options.outputFile.empty() ? "/dev/null" : options.outputFile;
    // Taken before fork so the child can tell afterwards whether the process that started it has
    // already gone.
    const pid_t parent = getpid();

    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    // The parent returns here with pid_ set; status_ stays empty until ended() or wait() reaps the
    // child.
    if (pid_ > 0) return;

    // The child: only async-signal-safe calls from here to exec.
    int out = open(output.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    // Exit code 126 marks a failure while setting up the child and 127 a failed execve, so
    // describeStatus shows "exit 126" or "exit 127".
    if (out < 0) _exit(126);
    // The result of dup2 does not carry O_CLOEXEC, so descriptors 1 and 2 survive exec; with
    // O_APPEND both streams write at the end of the shared file.
    dup2(out, 1);
    dup2(out, 2);
    // A child that reads its input gets end-of-file at once.
    int in = open("/dev/null", O_RDONLY);
    dup2(in, 0);
    // The test's own descriptors must not reach the child (nor count against its limit).
    close_range(3, ~0U, 0);
    if (limits.openFiles) {
        // Both soft and hard limits are set; setrlimit fails, and the child exits 126, if soft
        // exceeds hard or an unprivileged child tries to raise hard.
        rlimit files{limits.openFiles->first, limits.openFiles->second};
        if (setrlimit(RLIMIT_NOFILE, &files) != 0) _exit(126);
    }
    if (limits.fileSize) {
        rlimit size{};
        // Reads the current limits first so that only the soft limit changes.
        getrlimit(RLIMIT_FSIZE, &size);
        size.rlim_cur = *limits.fileSize;
        // An ignored disposition survives execve, so the started program inherits it.
        std::signal(SIGXFSZ, SIG_IGN);
        if (setrlimit(RLIMIT_FSIZE, &size) != 0) _exit(126);
    }
    if (options.runAs) {
        // setgroups and setgid need the privileges that setuid gives up, so they must come first.
        if (setgroups(0, nullptr) != 0 || setgid(options.runAs->gid) != 0 || setuid(options.runAs->uid) != 0)
            _exit(126);
    }
    // After the switch of user, which would clear it.
    if (options.endWithParentThread) {
        // If the parent died between fork and prctl, the signal would never come; the getppid
        // check catches that case.
        if (prctl(PR_SET_PDEATHSIG, SIGQUIT) != 0 || getppid() != parent) _exit(126);
    }
    // args[0] is used as the path itself; there is no PATH search.
    execve(args[0], args.data(), envs.data());
    _exit(127);
}

ChildProcess::~ChildProcess() {
    // stop sends SIGKILL and reaps, so no zombie is left behind.
    if (!status_) stop(SIGKILL);
}

std::optional<int> ChildProcess::ended() {
    if (status_) return status_;
    int status = 0;
    // WNOHANG returns 0 while the child runs; once reaped the status is cached, because a pid can
    // be waited for only once.
    if (waitpid(pid_, &status, WNOHANG) == pid_) status_ = status;
    return status_;
}

// Polls every 10 ms; once the grace period passes, it sends SIGKILL and then blocks in wait().
int ChildProcess::stop(int sig, std::chrono::seconds grace) {
    if (ended()) return *status_;
    kill(pid_, sig);
    auto deadline = std::chrono::steady_clock::now() + grace;
    while (!ended()) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid_, SIGKILL);
            return wait();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return *status_;
}

int ChildProcess::wait() {
    if (status_) return *status_;
    int status = 0;
    // Retries only when the wait is interrupted by a signal; any other error returns -1 and leaves
    // status_ empty.
    while (waitpid(pid_, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    status_ = status;
    return status;
}

int runToEnd(std::vector<std::string> argv, ChildOptions options) {
    // Starts the child with no resource limits; the destructor is not reached until wait has
    // reaped the child.
    ChildProcess child(std::move(argv), std::move(options));
    return child.wait();
}

std::string describeStatus(int status) {
    if (WIFEXITED(status)) return "exit " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
    return "status " + std::to_string(status);
}

std::string fileTail(const std::string& path, std::size_t maxBytes) {
    std::ifstream in(path, std::ios::binary);
    // An unreadable file gives an empty stream and so an empty string. A 10000-byte file with
    // maxBytes 4000 returns bytes 6000 to 9999.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return text.size() > maxBytes ? text.substr(text.size() - maxBytes) : text;
}

}  // namespace banko::server::test
