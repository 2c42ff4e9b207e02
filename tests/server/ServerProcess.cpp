// Runs the real banko-server binary for a test: a free port, a temporary folder, clean stop.
#include "server/ServerProcess.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace banko::server::test {

// The process environment, copied entry by entry into the child's environment below.
TempDir::TempDir() {
    // mkdtemp overwrites the trailing XXXXXX in this writable buffer with a unique name and
    // creates the folder, so path_ is set only once the folder exists.
    std::string pattern = (std::filesystem::temp_directory_path() / "banko-server-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    // Removal errors are swallowed so the destructor never throws.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string serverBinary() { return BANKO_SERVER_BINARY; }

ServerProcess::ServerProcess(std::vector<std::string> args, std::vector<std::string> env, ProcessLimits limits) {
    outputPath_ = scratch_.file("output.txt");
    std::vector<std::string> argv{serverBinary(), "--listen", "127.0.0.1:0", "--threads", "2"};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<std::string> envp;
    // Any inherited BANKO_SECRET is dropped, so only the env entries appended below can set the
    // server's secret.
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        if (!entry.starts_with("BANKO_SECRET=")) envp.push_back(entry);
    }
    envp.insert(envp.end(), env.begin(), env.end());

    ChildOptions options;
    options.outputFile = outputPath_;
    options.environment = std::move(envp);
    child_ = std::make_unique<ChildProcess>(std::move(argv), std::move(options), limits);
    std::regex listening(R"(listening on https?://\[?([0-9a-fA-F.:]+)\]?:(\d+))");
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        std::smatch m;
        std::string text = output();
        if (std::regex_search(text, m, listening)) {
            host_ = m[1];
            port_ = static_cast<unsigned short>(std::stoi(m[2]));
            return;
        }
        if (child_->ended()) {
            child_.reset();
            // Read again: it may have written its last words after the read above.
            throw std::runtime_error("banko-server ended at start: " + output());
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // A throwing constructor gets no destructor call, so the child is killed here or it would
    // outlive the test.
    stop(SIGKILL);
    throw std::runtime_error("banko-server did not start");
}

ServerProcess::~ServerProcess() {
    if (child_) stop(SIGKILL);
}

int ServerProcess::stop(int sig) {
    if (!child_) return -1;
    // After the wait, child_ is cleared, so later calls return -1 and the destructor skips the
    // kill.
    kill(child_->pid(), sig);
    int status = child_->wait();
    child_.reset();
    return status;
}

std::string ServerProcess::output() const {
    // The whole file is reread from the start on each call.
    std::ifstream in(outputPath_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool ServerProcess::waitForOutput(const std::string& text, std::chrono::seconds wait) const {
    auto deadline = std::chrono::steady_clock::now() + wait;
    while (output().find(text) == std::string::npos) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// For "VmHWM:   5120 kB", stol skips the spaces and stops at " kB", giving 5120; once stopped,
// /proc/-1/status cannot be opened, so -1 is returned.
long ServerProcess::memoryKiB(const std::string& field) const {
    std::ifstream in("/proc/" + std::to_string(pid()) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.starts_with(field + ":")) return std::stol(line.substr(field.size() + 1));
    return -1;
}

}  // namespace banko::server::test
