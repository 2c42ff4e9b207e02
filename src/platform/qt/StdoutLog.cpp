// The diagnostic log on standard output.
#include "platform/qt/StdoutLog.h"

#include <cstdio>

namespace banko {

void StdoutLog::line(const std::string& text) {
    std::string oneLine = text;
    for (char& c : oneLine) {
        // "a\r\nb" becomes "a  b": each break character is one blank.
        if (c == '\n' || c == '\r') c = ' ';
    }
    oneLine.push_back('\n');
    // Locking around write and flush keeps lines from different threads whole.
    const std::lock_guard lock(mutex_);
    std::fwrite(oneLine.data(), 1, oneLine.size(), stdout);
    std::fflush(stdout);
}

}  // namespace banko
