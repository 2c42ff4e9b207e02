// Where the server's own messages go: standard output and standard error.
#include "server/env/Log.h"

#include <cstdio>
#include <mutex>
#include <string>

namespace banko::server {
namespace {

std::mutex linesMutex;

void writeLine(std::FILE* file, std::string_view line) {
    std::string whole(line);
    whole += '\n';
    std::lock_guard lock(linesMutex);
    std::fwrite(whole.data(), 1, whole.size(), file);
    std::fflush(file);
}

}  // namespace

void StandardLog::info(std::string_view line) { writeLine(stdout, line); }

void StandardLog::error(std::string_view line) { writeLine(stderr, line); }

}  // namespace banko::server
