// The page's storage of the caller's settings: the one text the settings store keeps.
#pragma once

#include <string>

namespace banko {

// The settings text the page saved last (the newer of its two copies, see the page's
// storage.js); empty when nothing was saved.
std::string savedSettingsText();

// Saves the text in the page's storage; false when the browser refused (full, or storage
// switched off), which the page also tells the caller in a line.
bool saveSettingsText(const std::string& text);

}  // namespace banko
