// The card document's page layout and drawing.
#include "cards/qt/CardPdf.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace banko::cards {

namespace {

// Sizes in millimetres on an A4 page (210 x 297). Cells are about 10 x 12 mm so the numbers can be
// large, and a 10 mm margin keeps every line inside what office printers reach.
constexpr qreal kPageWidth = 210;
constexpr qreal kMargin = 10;
constexpr qreal kStripGap = 8;  // between the two strips of a page, with a dashed cut line
constexpr qreal kCardGapX = 6;
constexpr qreal kCardGapY = 4;
constexpr qreal kHeader = 6.5;       // above the grid: hall name, serial and check code
constexpr qreal kCodePadding = 0.9;  // inside the frame around the check code
constexpr qreal kCodeGap = 1.8;      // between the serial and the framed code
// Two bold digits take about 8.4 mm of a 10.2 mm cell: large, yet with enough space between cells
// that text extraction still sees separate numbers.
constexpr qreal kNumberHeight = 6.0;
constexpr int kResolution = 600;  // dots per inch of the drawing units
constexpr int kCardsAcross = 2;

constexpr qreal kStripHeight = (297 - 2 * kMargin - kStripGap) / 2;
constexpr qreal kCardWidth = (kPageWidth - 2 * kMargin - kCardGapX) / kCardsAcross;
constexpr qreal kCardHeight = (kStripHeight - 2 * kCardGapY) / (kCardsPerStrip / kCardsAcross);
constexpr qreal kCellWidth = kCardWidth / kColumns;
constexpr qreal kCellHeight = (kCardHeight - kHeader) / kRows;

class PageDrawer {
public:
    PageDrawer(QPainter& painter, QString hall, const CheckCodes& codes)
        : painter_(painter), hall_(std::move(hall)), codes_(codes) {}

    void drawStrip(const Strip& strip, int slot) {
        const qreal top = kMargin + slot * (kStripHeight + kStripGap);
        for (int i = 0; i < kCardsPerStrip; ++i)
            drawCard(strip[i], kMargin + (i % kCardsAcross) * (kCardWidth + kCardGapX),
                     top + (i / kCardsAcross) * (kCardHeight + kCardGapY));
    }

    void drawCutLine() {
        QPen pen(QColor(140, 140, 140), mm(0.2), Qt::DashLine);
        painter_.setPen(pen);
        const qreal y = kMargin + kStripHeight + kStripGap / 2;
        painter_.drawLine(QPointF(mm(kMargin / 2), mm(y)), QPointF(mm(kPageWidth - kMargin / 2), mm(y)));
    }

private:
    static qreal mm(qreal value) { return value * kResolution / 25.4; }
    static QRectF mmRect(qreal x, qreal y, qreal w, qreal h) { return QRectF(mm(x), mm(y), mm(w), mm(h)); }

    QFont font(qreal heightMm, bool bold, const QString& family = QStringLiteral("DejaVu Sans")) const {
        QFont f(family);
        f.setPixelSize(qRound(mm(heightMm)));
        f.setBold(bold);
        return f;
    }

    void drawCard(const Card& card, qreal x, qreal y) {
        const qreal gridTop = y + kHeader;
        // Blank cells are shaded so a number can never be read into an empty square.
        painter_.setPen(Qt::NoPen);
        painter_.setBrush(QColor(215, 215, 215));
        for (int row = 0; row < kRows; ++row)
            for (int c = 0; c < kColumns; ++c)
                if (card.cells[row][c] == 0)
                    painter_.drawRect(mmRect(x + c * kCellWidth, gridTop + row * kCellHeight, kCellWidth, kCellHeight));
        painter_.setBrush(Qt::NoBrush);
        painter_.setPen(QPen(Qt::black, mm(0.25)));
        for (int c = 1; c < kColumns; ++c)
            painter_.drawLine(QPointF(mm(x + c * kCellWidth), mm(gridTop)),
                              QPointF(mm(x + c * kCellWidth), mm(gridTop + kRows * kCellHeight)));
        for (int row = 1; row < kRows; ++row)
            painter_.drawLine(QPointF(mm(x), mm(gridTop + row * kCellHeight)),
                              QPointF(mm(x + kCardWidth), mm(gridTop + row * kCellHeight)));
        painter_.setPen(QPen(Qt::black, mm(0.6)));
        painter_.drawRect(mmRect(x, gridTop, kCardWidth, kRows * kCellHeight));

        painter_.setPen(Qt::black);
        const QRectF header = mmRect(x + 0.5, y, kCardWidth - 1, kHeader - 0.8);
        painter_.setFont(font(3.6, false));
        painter_.drawText(header, Qt::AlignLeft | Qt::AlignBottom, hall_);
        // The check code sits framed at the right, the serial just left of it; the serial is drawn
        // first so that extracted text reads serial, then code. Monospace keeps each character distinct.
        const QFont codeFont = font(4.2, true, QStringLiteral("DejaVu Sans Mono"));
        const QString code = QString::fromStdString(codes_.codeFor(card.serial));
        const qreal codeWidth =
            QFontMetricsF(codeFont, painter_.device()).horizontalAdvance(code) + mm(2 * kCodePadding);
        const QRectF codeBox(header.right() - codeWidth, header.top() + mm(0.3), codeWidth, header.height() - mm(0.3));
        painter_.setFont(font(4.2, true));
        painter_.drawText(header.adjusted(0, 0, -codeWidth - mm(kCodeGap), 0), Qt::AlignRight | Qt::AlignBottom,
                          QString::fromStdString(formatSerial(card.serial)));
        painter_.setPen(QPen(Qt::black, mm(0.25)));
        painter_.drawRoundedRect(codeBox, mm(0.8), mm(0.8));
        painter_.setFont(codeFont);
        painter_.drawText(codeBox, Qt::AlignCenter, code);
        painter_.setFont(font(kNumberHeight, true));
        for (int row = 0; row < kRows; ++row)
            for (int c = 0; c < kColumns; ++c)
                if (int number = card.cells[row][c]; number != 0)
                    painter_.drawText(mmRect(x + c * kCellWidth, gridTop + row * kCellHeight, kCellWidth, kCellHeight),
                                      Qt::AlignCenter, QString::number(number));
    }

    QPainter& painter_;
    QString hall_;
    const CheckCodes& codes_;
};

}  // namespace

Expected<void> writeCardPdf(const CardPdfRequest& request, const StripGenerator& generator, const CheckCodes& codes,
                            const std::function<void(int)>& progress) {
    QPdfWriter writer(request.path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageOrientation(QPageLayout::Portrait);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    writer.setResolution(kResolution);
    writer.setTitle(QStringLiteral("Bankoplader"));
    writer.setCreator(QStringLiteral("banko-cards"));
    QPainter painter;
    if (!painter.begin(&writer)) return unexpected("cannot write " + request.path.toStdString());
    painter.setRenderHint(QPainter::Antialiasing);
    PageDrawer drawer(painter, request.hall, codes);
    for (int done = 0; done < request.strips; ++done) {
        const int slot = done % 2;
        if (slot == 0 && done > 0) writer.newPage();
        drawer.drawStrip(generator.strip(request.firstStrip + done), slot);
        if (slot == 1) drawer.drawCutLine();
        if (progress) progress(done + 1);
    }
    if (!painter.end()) return unexpected("cannot finish " + request.path.toStdString());
    return {};
}

}  // namespace banko::cards
