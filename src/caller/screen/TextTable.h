// The caller's texts in Danish, Norwegian and English, chosen by the device's language code.
#pragma once

#include <string>
#include <vector>

namespace banko {

// The 21 texts for a language code, index 0 first: "nb" Norwegian, "en" English, "da" and
// every other code (compared exactly, case included) Danish.
std::vector<std::string> textTableFor(const std::string& languageCode);

}  // namespace banko
