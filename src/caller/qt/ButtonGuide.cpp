// Tooltips and keys from the table of buttons.
#include "caller/qt/ButtonGuide.h"

#include <Qt>

#include "caller/screen/ButtonSpec.h"

namespace banko {

namespace {

// The table's keys are upper-case ASCII letters and the space bar, which Qt's keys share.
char keyOf(int qtKey) {
    if (qtKey == Qt::Key_Space) return spaceKey;
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return static_cast<char>(qtKey);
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
