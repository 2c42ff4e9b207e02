// The open-file limit and the number of connections and event streams it leaves room for.
#include "server/runtime/OpenFiles.h"

#include <algorithm>
#include <sys/resource.h>

namespace banko::server {

std::uint64_t raiseOpenFileLimit() {
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) != 0) return 0;
    if (files.rlim_cur < files.rlim_max) {
        rlimit raised = files;
        raised.rlim_cur = files.rlim_max;
        if (setrlimit(RLIMIT_NOFILE, &raised) == 0) files = raised;
    }
    return files.rlim_cur;
}

std::size_t connectionRoom(std::uint64_t openFiles, unsigned threads) {
    // Standard streams, listener, log, the writer's database files, signals: 32. Per I/O
    // thread: its event loop's descriptors and a reader's database files.
    const std::uint64_t reserved = 32 + 6 * std::uint64_t{threads};
    return openFiles > reserved + 1 ? static_cast<std::size_t>(openFiles - reserved) : 1;
}

std::size_t streamRoom(std::size_t connections) {
    const std::size_t forRequests = std::clamp<std::size_t>(connections / 16, std::min<std::size_t>(16, connections / 2), 512);
    return std::max<std::size_t>(connections - forRequests, 1);
}

}  // namespace banko::server
