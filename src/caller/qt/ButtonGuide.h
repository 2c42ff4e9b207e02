// The caller's image buttons by tag: their names in the device's language, and the keys that
// press them on a keyboard.
#pragma once

#include <QString>

#include <string>
#include <vector>

#include "caller/screen/ViewTags.h"

namespace banko {

// One table, read by the tooltips and by the keys. Immutable after construction.
class ButtonGuide {
public:
    // "nb" Norwegian, "en" English, "da" and every other code Danish, as the caller's texts.
    explicit ButtonGuide(const std::string& languageCode);

    // The button's name and, when a key presses it, the key in brackets: "Nyt spil (N)".
    // Empty for a tag that names no image button.
    QString toolTip(int tag) const;
    // The main button that `qtKey` (a Qt::Key) presses, or 0 when the key presses none.
    // Esc is not here: which button it presses depends on the panel that is open.
    int tagForKey(int qtKey) const;

private:
    struct Entry {
        int tag;
        int qtKey;        // 0: no key of its own
        QString keyName;  // as the tooltip shows it
        QString name;
    };
    std::vector<Entry> rows;
};

}  // namespace banko
