// The caller's image buttons by tag, as the desktop shows them: their names in the device's
// language with their keys, and the Qt keys that press them.
#pragma once

#include <QString>

#include <string>

#include "caller/screen/Language.h"

namespace banko {

// Reads the table of buttons (ButtonSpec.h). Immutable after construction.
class ButtonGuide {
public:
    // "nb" Norwegian, "en" English, "da" and every other code Danish, as the caller's texts.
    explicit ButtonGuide(const std::string& languageCode);

    // The button's name and, when a key presses it, the key in brackets: "Nyt spil (N)".
    // Empty for a tag that names no image button.
    QString toolTip(int tag) const;
    // The button that `qtKey` (a Qt::Key) presses, or 0 when the key presses none.
    // Esc is not here: which button it presses depends on the panel that is open.
    int tagForKey(int qtKey) const;

private:
    Language language;
};

}  // namespace banko
