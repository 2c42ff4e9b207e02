// The card document's page layout and drawing.
#include "cards/qt/CardPdf.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>

#include "cards/CardAddress.h"
#include "qr/QrMatrix.h"

namespace banko::cards {

namespace {

// Sizes in millimetres on an A4 page (210 x 297). Cells are about 10 x 12 mm so the numbers can be
// large, and a 10 mm margin keeps every line inside what office printers reach.
constexpr qreal kPageWidth = 210;
constexpr qreal kMargin = 10;
constexpr qreal kStripGap = 8;  // between the two strips of a page, with a dashed cut line
constexpr qreal kCardGapX = 6;
constexpr qreal kCardGapY = 4;
constexpr qreal kHeader = 6.5;  // above the grid: hall name, serial and check code
// With the players' address on the card the header grows to hold its QR code at the right, and the
// cells give up the room (9.6 mm high, still well above the 6 mm numbers).
constexpr qreal kHeaderWithCode = 13.5;
constexpr qreal kCodeSide = 11;      // the code's modules; the card gap and the header keep it clear
constexpr qreal kCodeTop = 0.8;      // from the header's top; under it, 1.7 mm to the grid
constexpr qreal kCodeClearance = 2;  // between the serial's check code and the QR code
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

class PageDrawer {
public:
    // `playersUrl`: the base of each card's QR code (as playersUrlOf gives it); empty for none.
    PageDrawer(QPainter& painter, QString hall, const CheckCodes& codes, std::string playersUrl)
        : painter_(painter),
          hall_(std::move(hall)),
          codes_(codes),
          playersUrl_(std::move(playersUrl)),
          header_(playersUrl_.empty() ? kHeader : kHeaderWithCode),
          cellHeight_((kCardHeight - header_) / kRows) {}

    Expected<void> drawStrip(const Strip& strip, int slot) {
        const qreal top = kMargin + slot * (kStripHeight + kStripGap);
        for (int i = 0; i < kCardsPerStrip; ++i) {
            const Expected<void> drawn = drawCard(strip[i], kMargin + (i % kCardsAcross) * (kCardWidth + kCardGapX),
                                                  top + (i / kCardsAcross) * (kCardHeight + kCardGapY));
            if (!drawn) return drawn;
        }
        return {};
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

    // Fails only when the card's address cannot be made a QR code.
    Expected<void> drawCard(const Card& card, qreal x, qreal y) {
        const qreal gridTop = y + header_;
        // Blank cells are shaded so a number can never be read into an empty square.
        painter_.setPen(Qt::NoPen);
        painter_.setBrush(QColor(215, 215, 215));
        for (int row = 0; row < kRows; ++row)
            for (int c = 0; c < kColumns; ++c)
                if (card.cells[row][c] == 0)
                    painter_.drawRect(mmRect(x + c * kCellWidth, gridTop + row * cellHeight_, kCellWidth, cellHeight_));
        painter_.setBrush(Qt::NoBrush);
        painter_.setPen(QPen(Qt::black, mm(0.25)));
        for (int c = 1; c < kColumns; ++c)
            painter_.drawLine(QPointF(mm(x + c * kCellWidth), mm(gridTop)),
                              QPointF(mm(x + c * kCellWidth), mm(gridTop + kRows * cellHeight_)));
        for (int row = 1; row < kRows; ++row)
            painter_.drawLine(QPointF(mm(x), mm(gridTop + row * cellHeight_)),
                              QPointF(mm(x + kCardWidth), mm(gridTop + row * cellHeight_)));
        painter_.setPen(QPen(Qt::black, mm(0.6)));
        painter_.drawRect(mmRect(x, gridTop, kCardWidth, kRows * cellHeight_));

        painter_.setPen(Qt::black);
        const QString code = QString::fromStdString(codes_.codeFor(card.serial));
        qreal textRight = kCardWidth - 1;
        if (!playersUrl_.empty()) {
            const Expected<void> drawn =
                drawAddressCode(card, code.toStdString(), x + kCardWidth - kCodeSide, y + kCodeTop);
            if (!drawn) return drawn;
            textRight -= kCodeSide + kCodeClearance;
        }
        const QRectF header = mmRect(x + 0.5, y, textRight, header_ - 0.8);
        painter_.setFont(font(3.6, false));
        painter_.drawText(header, Qt::AlignLeft | Qt::AlignBottom, hall_);
        // The check code sits framed at the right, the serial just left of it; the serial is drawn
        // first so that extracted text reads serial, then code. Monospace keeps each character distinct.
        const QFont codeFont = font(4.2, true, QStringLiteral("DejaVu Sans Mono"));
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
                    painter_.drawText(mmRect(x + c * kCellWidth, gridTop + row * cellHeight_, kCellWidth, cellHeight_),
                                      Qt::AlignCenter, QString::number(number));
        return {};
    }

    // The card's address as a QR code, `kCodeSide` square with its top left at (x, y): one path of
    // runs of dark modules, filled without antialiasing so that no seam shows between them.
    Expected<void> drawAddressCode(const Card& card, const std::string& code, qreal x, qreal y) {
        const Expected<qr::QrMatrix> matrix = qr::encodeQr(cardAddress(playersUrl_, card.serial, code));
        if (!matrix) return unexpected("the players' address cannot be a QR code: " + matrix.error());
        const qreal module = kCodeSide / matrix->width;
        QPainterPath path;
        path.setFillRule(Qt::WindingFill);  // the runs' union: the rects all turn the same way
        for (int row = 0; row < matrix->width; ++row) {
            for (int column = 0; column < matrix->width;) {
                if (!matrix->dark(column, row)) {
                    ++column;
                    continue;
                }
                int run = 1;
                while (column + run < matrix->width && matrix->dark(column + run, row)) ++run;
                path.addRect(mmRect(x + column * module, y + row * module, run * module, module));
                column += run;
            }
        }
        painter_.save();
        painter_.setRenderHint(QPainter::Antialiasing, false);
        painter_.setPen(Qt::NoPen);
        painter_.setBrush(Qt::black);
        painter_.drawPath(path);
        painter_.restore();
        return {};
    }

    QPainter& painter_;
    QString hall_;
    const CheckCodes& codes_;
    std::string playersUrl_;
    qreal header_;
    qreal cellHeight_;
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
    PageDrawer drawer(painter, request.hall, codes, request.playersUrl);
    for (int done = 0; done < request.strips; ++done) {
        const int slot = done % 2;
        if (slot == 0 && done > 0) writer.newPage();
        if (const Expected<void> drawn = drawer.drawStrip(generator.strip(request.firstStrip + done), slot); !drawn) {
            painter.end();
            return drawn;
        }
        if (slot == 1) drawer.drawCutLine();
        if (progress) progress(done + 1);
    }
    if (!painter.end()) return unexpected("cannot finish " + request.path.toStdString());
    return {};
}

}  // namespace banko::cards
