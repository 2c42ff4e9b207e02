// Tooltips and keys from the table of buttons.
#include "caller/qt/ButtonGuide.h"

#include <Qt>

#include "caller/screen/ButtonSpec.h"

namespace banko {

namespace {

// The table's letters (upper case) and digits are ASCII, as Qt's keys for them are.
char keyOf(int qtKey) {
    switch (qtKey) {
        case Qt::Key_Space: return spaceKey;
        case Qt::Key_Return:
        case Qt::Key_Enter: return enterKey;
        case Qt::Key_Backspace: return backspaceKey;
        default: break;
    }
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
        return static_cast<char>(qtKey);
    return noKey;
}

}  // namespace

ButtonGuide::ButtonGuide(const std::string& languageCode) : language(languageOf(languageCode)) {}

QString ButtonGuide::toolTip(int tag) const {
    const ButtonSpec* spec = buttonSpecWithTag(tag);
    return spec ? QString::fromStdString(buttonToolTip(*spec, language)) : QString();
}

int ButtonGuide::tagForKey(int qtKey) const {
    const ButtonSpec* spec = buttonSpecWithKey(keyOf(qtKey));
    return spec ? spec->tag : 0;
}

}  // namespace banko
