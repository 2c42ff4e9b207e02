// The diagnostic log.
#pragma once

#include <string>

namespace banko {

class Log {
public:
    virtual ~Log() = default;
    // Writes one line; `text` carries no line end.
    virtual void line(const std::string& text) = 0;
};

}  // namespace banko
