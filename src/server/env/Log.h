// Where the server's own messages go (the access log aside), handed in so that a test can read them.
#pragma once

#include <string_view>

namespace banko::server {

// Thread-safe. Each call writes one whole line, given without its line end; lines of several
// threads never mix. Secrets never go in (a database URL is shown redacted).
class Log {
public:
    virtual ~Log() = default;
    // What the server is doing: its settings at start, where it listens, that it stopped.
    virtual void info(std::string_view line) = 0;
    // What went wrong, and warnings.
    virtual void error(std::string_view line) = 0;
};

// Standard output for info, standard error for errors, each line flushed at once (scripts and
// tests wait for them, and journald takes them as they come).
class StandardLog : public Log {
public:
    void info(std::string_view line) override;
    void error(std::string_view line) override;
};

}  // namespace banko::server
