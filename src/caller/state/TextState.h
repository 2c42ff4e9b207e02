// The texts of the device's language and the program's version, set by the load step and never
// changed after it.
#pragma once

#include <string>
#include <vector>

namespace banko {

// Main thread only. Read by every unit that shows or speaks a text.
struct TextState {
    std::string strLanguage;           // the device's language code, as it gave it
    std::vector<std::string> arrText;  // the texts of the chosen language (TextTable.h)
    std::string strVersion;
    std::string anyAppVersion;
    std::string anyAppBuild;
};

}  // namespace banko
