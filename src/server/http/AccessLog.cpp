// Writes one line per answered request to a file or standard error.
#include "server/http/AccessLog.h"

#include <algorithm>
#include <ctime>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace banko::server {
namespace {

// Byte caps that escapeForLog cuts each field to, so one request can never make a log line longer
// than a few hundred bytes.
constexpr std::size_t targetLogBytes = 300;
constexpr std::size_t methodLogBytes = 20;
constexpr std::size_t clientLogBytes = 64;

std::FILE* openPrivately(const std::string& path) {
    // Mode 0600 applies only when the file is created, so an existing file keeps its permissions;
    // O_APPEND puts every write at the current end, and O_CLOEXEC keeps the descriptor out of
    // child processes.
    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return nullptr;
    std::FILE* file = ::fdopen(fd, "a");
    // When fdopen fails the descriptor is closed here, since no FILE owns it yet.
    if (!file) ::close(fd);
    return file;
}

}  // namespace

AccessLog::AccessLog(const std::string& path)
    : path_(path), file_(path == "-" ? stderr : openPrivately(path)), owned_(path != "-") {
    if (!file_) throw std::runtime_error("cannot open access log " + path);
}

AccessLog::~AccessLog() {
    if (owned_) std::fclose(file_);
}

bool AccessLog::reopen() {
    if (!owned_) return true;
    // The new file is opened before the lock is taken, so writers are not held up by the open, and
    // a failed open leaves the old file in use.
    std::FILE* fresh = openPrivately(path_);
    if (!fresh) return false;
    std::lock_guard lock(mutex_);
    std::fclose(file_);
    file_ = fresh;
    return true;
}

std::string targetForLog(std::string_view target) {
    auto question = target.find('?');
    if (question == std::string_view::npos) return escapeForLog(target, targetLogBytes);
    std::string masked(target.substr(0, question + 1));
    std::string_view query = target.substr(question + 1);
    // For "/g?a=1&b=&c" this yields "/g?a=*&b=&c": a non-empty value becomes "*", an empty one
    // stays empty, and a name without '=' is kept as it is.
    for (std::size_t start = 0; masked.size() <= targetLogBytes;) {  // past that it is cut anyway
        auto amp = query.find('&', start);
        std::string_view pair = query.substr(start, amp == std::string_view::npos ? amp : amp - start);
        auto eq = pair.find('=');
        masked += pair.substr(0, eq);
        if (eq != std::string_view::npos) masked += eq + 1 < pair.size() ? "=*" : "=";
        if (amp == std::string_view::npos) break;
        masked += '&';
        start = amp + 1;
    }
    return escapeForLog(masked, targetLogBytes);
}

void AccessLog::write(std::string_view client, std::string_view method, std::string_view target, int status,
                      std::size_t bytes, long micros) {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    // A UTC stamp of 20 characters, well inside the 32-byte buffer.
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
    std::string line = std::string(stamp) + ' ' + escapeForLog(client, clientLogBytes) + " \"" +
                       escapeForLog(method, methodLogBytes) + ' ' + targetForLog(target) + "\" " +
                       std::to_string(status) + ' ' + std::to_string(bytes) + ' ' + std::to_string(micros) + "us\n";
    // The line is built before the lock, so only the write and the flush are serialized, and each
    // line is flushed as soon as it is written.
    std::lock_guard lock(mutex_);
    std::fwrite(line.data(), 1, line.size(), file_);
    std::fflush(file_);
}

}  // namespace banko::server
