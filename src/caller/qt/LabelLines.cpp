// Wrapping a label's text at its blanks, and shrinking it to fit its lines.
#include "caller/qt/LabelLines.h"

#include <QFontMetricsF>

#include <algorithm>

namespace banko {

namespace {

// Greedy fill: a word joins the current line while the joined text still fits `width`. A word that
// starts a line is taken whatever its width, so words are never split. An empty word list gives no
// lines.
QStringList wrapped(const QStringList& words, const QFontMetricsF& metrics, qreal width) {
    QStringList lines;
    QString line;
    for (const QString& word : words) {
        const QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        if (line.isEmpty() || metrics.horizontalAdvance(longer) <= width) {
            line = longer;
        } else {
            lines << line;
            line = word;
        }
    }
    if (!line.isEmpty()) lines << line;
    return lines;
}

}  // namespace

LabelLines wrapLabelText(const QString& text, const QFont& font, QSizeF box, int maxLines) {
    // Skipping empty parts keeps runs of blanks from making empty words.
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const int fullSize = std::max(1, font.pixelSize());
    LabelLines result{font, {}, 0};
    // Sizes are tried from the full size down to half of it: 20 tries 20 to 10, and 1 tries only
    // 1. `std::max(1, …)` also guards a font whose pixel size is unset.
    for (int size = fullSize; size >= std::max(1, fullSize / 2); --size) {
        result.font.setPixelSize(size);
        const QFontMetricsF metrics(result.font);
        result.lines = wrapped(words, metrics, box.width());
        result.lineHeight = metrics.lineSpacing();
        // The line count, the total height and each line's width must all fit; the width test
        // catches a single word wider than the box.
        const bool fits = result.lines.size() <= maxLines && result.lines.size() * result.lineHeight <= box.height() &&
                          std::all_of(result.lines.begin(), result.lines.end(), [&](const QString& line) {
                              return metrics.horizontalAdvance(line) <= box.width();
                          });
        if (fits) return result;
    }
    // Too long even at half the size: what fits, cut.
    const QFontMetricsF metrics(result.font);
    // `result.font` is still the smallest size tried. With `maxLines` 2 and lines "a", "b", "c",
    // the lines become "a" and "b c…".
    if (result.lines.size() > maxLines) {
        QString last = result.lines.mid(maxLines - 1).join(QLatin1Char(' '));
        result.lines = result.lines.mid(0, maxLines - 1);
        result.lines << last + QStringLiteral("…");
    }
    // Eliding every line also cuts a lone over-wide word with an ellipsis.
    for (QString& line : result.lines) line = metrics.elidedText(line, Qt::ElideRight, box.width());
    return result;
}

}  // namespace banko
