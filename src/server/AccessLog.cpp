// Writes one line per answered request to a file or standard error.
#include "server/AccessLog.h"

#include <ctime>
#include <stdexcept>

namespace banko::server {

// "-" selects standard error, which is not owned. Any other path is opened in append mode, so a
// restart adds to the existing file.
AccessLog::AccessLog(const std::string& path)
    : file_(path == "-" ? stderr : std::fopen(path.c_str(), "a")), owned_(path != "-") {
    // After construction file_ is never null: a failed fopen throws instead.
    if (!file_) throw std::runtime_error("cannot open access log " + path);
}

AccessLog::~AccessLog() {
    // Standard error is left open because owned_ is false for it.
    if (owned_) std::fclose(file_);
}

std::string escapeForLog(std::string_view text) {
    static const char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        // A newline (0x0A) becomes "\x0a" and a quote becomes "\x22", so each field stays inside
        // its quotes and on one line. Bytes from 0x80 up pass through unchanged.
        if (c < 0x20 || c == 0x7F || c == '"' || c == '\\') {
            out += "\\x";
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
    return out;
}

void AccessLog::write(std::string_view client, std::string_view method, std::string_view target, int status,
                      std::size_t bytes, long micros) {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    // The timestamp is 20 characters in UTC, which fits the 32-byte buffer.
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
    std::string line = std::string(stamp) + ' ' + escapeForLog(client) + " \"" + escapeForLog(method) + ' ' +
                       escapeForLog(target) + "\" " + std::to_string(status) + ' ' + std::to_string(bytes) + ' ' +
                       std::to_string(micros) + "us\n";
    // Only the write itself is locked, because formatting is done above. fflush makes each line
    // reach the file at once.
    std::lock_guard lock(mutex_);
    std::fwrite(line.data(), 1, line.size(), file_);
    std::fflush(file_);
}

}  // namespace banko::server
