// Loading the SVG artwork, caching its renderings per size, and the placeholder.
#include "caller/qt/ArtworkImages.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>
#include <QtGlobal>

#include <algorithm>

namespace banko {

namespace {
// Past this many rendered sizes the cache starts over; the screen uses a few dozen.
constexpr int maxCachedPixmaps = 400;
}  // namespace

ArtworkImages::ArtworkImages(QString prefix) : prefix(std::move(prefix)) {}
ArtworkImages::~ArtworkImages() = default;

QSvgRenderer* ArtworkImages::renderer(const QString& name) {
    auto it = renderers.find(name);
    if (it != renderers.end()) return it.value().get();
    std::shared_ptr<QSvgRenderer> svg;
    const QString path = prefix + name + QStringLiteral(".svg");
    if (!name.isEmpty() && QFile::exists(path)) {
        svg = std::make_shared<QSvgRenderer>(path);
        if (!svg->isValid()) svg.reset();
    }
    if (!svg) qWarning("banko-caller: no artwork for the image \"%s\"; drawing a placeholder", qUtf8Printable(name));
    renderers.insert(name, svg);
    return svg.get();
}

bool ArtworkImages::has(const QString& name) { return renderer(name) != nullptr; }

QPixmap ArtworkImages::pixmap(const QString& name, QSize pixels, qreal dpr, bool pressed) {
    const QString key =
        QStringLiteral("%1|%2x%3|%4|%5").arg(name).arg(pixels.width()).arg(pixels.height()).arg(dpr).arg(pressed);
    auto it = pixmaps.find(key);
    if (it != pixmaps.end()) return it.value();

    QPixmap result(pixels);
    result.fill(Qt::transparent);
    {
        QPainter p(&result);
        p.setRenderHint(QPainter::Antialiasing);
        renderer(name)->render(&p, QRectF(QPointF(0, 0), QSizeF(pixels)));
        if (pressed) {
            // Darken only where the image has paint, as a highlighted image button does.
            p.setCompositionMode(QPainter::CompositionMode_SourceAtop);
            p.fillRect(result.rect(), QColor(0, 0, 0, 110));
        }
    }
    result.setDevicePixelRatio(dpr);
    if (pixmaps.size() >= maxCachedPixmaps) pixmaps.clear();
    pixmaps.insert(key, result);
    return result;
}

void ArtworkImages::draw(QPainter& painter, const QString& name, const QRectF& frame, bool pressed) {
    if (frame.width() <= 0 || frame.height() <= 0) return;
    QSvgRenderer* svg = renderer(name);
    if (!svg) {
        drawPlaceholder(painter, name, frame);
        if (pressed) painter.fillRect(frame, QColor(0, 0, 0, 110));
        return;
    }
    QSizeF size = svg->defaultSize().isEmpty() ? frame.size() : QSizeF(svg->defaultSize());
    size.scale(frame.size(), Qt::KeepAspectRatio);
    const QRectF target(frame.center().x() - size.width() / 2, frame.center().y() - size.height() / 2, size.width(),
                        size.height());

    // The image is rendered for the device pixels it covers and put down pixel for pixel, so
    // it is sharp at every scale. The combined transform holds the window's scale and the
    // pixel ratio; after a reset, positions are in device-independent pixels again.
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QRectF onDevice = painter.combinedTransform().mapRect(target);
    const QPoint topLeft(qRound(onDevice.left()), qRound(onDevice.top()));
    const QPoint bottomRight(qRound(onDevice.right()), qRound(onDevice.bottom()));
    const QSize pixels(bottomRight.x() - topLeft.x(), bottomRight.y() - topLeft.y());
    if (pixels.isEmpty()) return;
    const QPixmap pm = pixmap(name, pixels, dpr, pressed);
    painter.save();
    painter.resetTransform();
    painter.drawPixmap(QPointF(topLeft.x() / dpr, topLeft.y() / dpr), pm);
    painter.restore();
}

void ArtworkImages::drawPlaceholder(QPainter& painter, const QString& name, const QRectF& frame) {
    painter.save();
    const QRectF box = frame.adjusted(1, 1, -1, -1);
    painter.fillRect(box, QColor(255, 255, 255, 160));
    painter.setPen(QPen(QColor(200, 0, 160), 2, Qt::DashLine));
    painter.drawRect(box);
    painter.drawLine(box.topLeft(), box.bottomRight());
    painter.drawLine(box.topRight(), box.bottomLeft());
    QFont font = painter.font();
    font.setPixelSize(std::max(8, static_cast<int>(box.height() / 6)));
    painter.setFont(font);
    painter.setPen(QColor(120, 0, 100));
    painter.drawText(box, Qt::AlignCenter | Qt::TextWrapAnywhere, name.isEmpty() ? QStringLiteral("?") : name);
    painter.restore();
}

}  // namespace banko
