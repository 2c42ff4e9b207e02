// The diagnostic log on the browser's console.
#pragma once

#include "platform/Log.h"

namespace banko {

class ConsoleLog : public Log {
public:
    void line(const std::string& text) override;
};

}  // namespace banko
