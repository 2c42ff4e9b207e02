// The languages the caller speaks, chosen by the device's language code.
#pragma once

#include <cstddef>
#include <string>

namespace banko {

// In the order of every table of texts in three languages.
enum class Language : size_t { Danish, Norwegian, English };
inline constexpr size_t languageCount = 3;

// "nb" Norwegian, "en" English, "da" and every other code Danish; compared exactly, case included.
inline Language languageOf(const std::string& code) {
    if (code == "en") return Language::English;
    if (code == "nb") return Language::Norwegian;
    return Language::Danish;
}

// The language's own code: "da", "nb" or "en".
inline const char* languageTag(Language language) {
    switch (language) {
        case Language::Norwegian: return "nb";
        case Language::English: return "en";
        case Language::Danish: break;
    }
    return "da";
}

}  // namespace banko
