// Writes one line per answered request to a file or standard error.
#pragma once

#include "server/env/LogText.h"

#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>

namespace banko::server {

// Thread-safe. Request bodies are never written and query values are masked, so no
// secretWord reaches the log. A new file is made readable by its owner only.
class AccessLog {
public:
    // path "-" writes to standard error; throws std::runtime_error when the file cannot be opened.
    explicit AccessLog(const std::string& path);
    ~AccessLog();
    AccessLog(const AccessLog&) = delete;
    AccessLog& operator=(const AccessLog&) = delete;

    void write(std::string_view client, std::string_view method, std::string_view target, int status,
               std::size_t bytes, long micros);

    // Opens the path afresh (after logrotate moved the file away). False when it cannot be
    // opened; the log then goes on into the file it had.
    bool reopen();

private:
    std::string path_;
    std::mutex mutex_;
    std::FILE* file_;
    bool owned_;
};

// A request target as the log shows it: the query keeps its names but each value becomes
// "*", escaped and cut to a few hundred bytes.
std::string targetForLog(std::string_view target);

}  // namespace banko::server
