// A label's text broken into the lines it is drawn on, in a font that lets them fit.
#pragma once

#include <QFont>
#include <QSizeF>
#include <QString>
#include <QStringList>

namespace banko {

struct LabelLines {
    QFont font;
    QStringList lines;
    qreal lineHeight = 0;
};

// The text wrapped at its blanks onto at most `maxLines` lines of `box`'s width, in `font` or,
// where that does not fit the box, the largest size down to half of it that does. What fits even
// then is cut: the last line ends in an ellipsis, and so does a word wider than the box.
// REQUIRES: maxLines >= 1, `font` has a pixel size.
LabelLines wrapLabelText(const QString& text, const QFont& font, QSizeF box, int maxLines);

}  // namespace banko
