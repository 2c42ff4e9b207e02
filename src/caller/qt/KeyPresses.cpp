// Qt's keys to the table's keys.
#include "caller/qt/KeyPresses.h"

#include <Qt>

#include "caller/qt/ButtonGuide.h"
#include "caller/screen/ButtonSpec.h"

namespace banko {

Button* buttonForKey(View& root, int qtKey, const ButtonGuide& guide) {
    // Esc skips the guide, which has no entry for it, and goes straight to the screen-level rule.
    if (qtKey == Qt::Key_Escape) return buttonForKey(root, escapeKey);
    // The Qt key becomes a tag through the guide, then the table's key for the screen-level
    // lookup.
    const ButtonSpec* spec = buttonSpecWithTag(guide.tagForKey(qtKey));
    return spec ? buttonForKey(root, spec->key) : nullptr;
}

}  // namespace banko
