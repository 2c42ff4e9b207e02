// Texts handed over from the page's JavaScript: the one way a C++ service takes a string that
// JavaScript made for it.
#pragma once

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

namespace banko {

// Takes a text the page allocated for C++ (with the module's malloc), copies it and frees it;
// null is no text.
inline std::optional<std::string> takeJsText(char* text) {
    if (!text) return std::nullopt;
    const std::unique_ptr<char, decltype(&std::free)> owned(text, &std::free);
    return std::string(text);
}

}  // namespace banko
