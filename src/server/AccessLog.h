// Writes one line per answered request to a file or standard error.
#pragma once

#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>

namespace banko::server {

// Thread-safe. Request bodies are never written, so no secretWord reaches the log.
class AccessLog {
public:
    // path "-" writes to standard error; throws std::runtime_error when the file cannot be opened.
    explicit AccessLog(const std::string& path);
    ~AccessLog();
    AccessLog(const AccessLog&) = delete;
    AccessLog& operator=(const AccessLog&) = delete;

    void write(std::string_view client, std::string_view method, std::string_view target, int status,
               std::size_t bytes, long micros);

private:
    std::mutex mutex_;
    std::FILE* file_;
    bool owned_;
};

// Makes text safe for a log line: control bytes, quotes and backslashes become \xNN.
std::string escapeForLog(std::string_view text);

}  // namespace banko::server
