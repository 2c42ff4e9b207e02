// The diagnostic log on standard output.
#pragma once

#include <mutex>

#include "platform/Log.h"

namespace banko {

// Writes each line to standard output and flushes it, so a line is never lost or split
// when the process is killed. Line breaks inside a text become blanks: one call, one line.
// Any thread.
class StdoutLog : public Log {
public:
    void line(const std::string& text) override;

private:
    std::mutex mutex_;
};

}  // namespace banko
