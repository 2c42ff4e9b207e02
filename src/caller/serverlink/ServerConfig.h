// Where the game server and the hall's site live, and the secret shared with the server.
#pragma once

#include <string>

namespace banko {

// Never stored in the settings store, never logged.
struct ServerConfig {
    std::string serverBaseUrl;  // e.g. "https://kuglesalen.example", no trailing slash
    std::string siteBaseUrl;
    std::string secretWord;
};

}  // namespace banko
