// What the caller knows of its link to the game server: how the last reply went, what the
// players' records said, and where the last deletion went.
#pragma once

#include <string>

namespace banko {

// Main thread only. Written by the server link alone.
struct LinkState {
    bool boolLinkUp = false;       // the last post that told was taken by the server; none at launch
    std::string strServerStatus;   // "Info1" of the last complete record a poll read
    std::string strServerMessage;  // "Info2" of the same record
    std::string urlDelete;         // the last deletion's address; BankoDelete.php's before the first
};

}  // namespace banko
