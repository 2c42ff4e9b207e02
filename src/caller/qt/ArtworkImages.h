// The button images by name, drawn from the SVG artwork in the program's resources.
#pragma once

#include <QHash>
#include <QPixmap>
#include <QString>

#include <memory>

class QPainter;
class QRectF;
class QSvgRenderer;

namespace banko {

// Main thread only. Renders each image once per size in device pixels and keeps the pixels,
// so a repaint only copies them. A name without artwork gets a visible placeholder, never a failure.
class ArtworkImages {
public:
    // Images are looked up as "<prefix><name>.svg", e.g. ":/artwork/BankoStart1.svg".
    explicit ArtworkImages(QString prefix = QStringLiteral(":/artwork/"));
    ~ArtworkImages();

    bool has(const QString& name);
    // Draws the image fitted into `frame` (aspect kept, centred), sharp under the painter's
    // scale and the device's pixel ratio; `pressed` darkens it the way a touched button looks.
    void draw(QPainter& painter, const QString& name, const QRectF& frame, bool pressed);

private:
    QSvgRenderer* renderer(const QString& name);
    QPixmap pixmap(const QString& name, QSize pixels, qreal dpr, bool pressed);
    static void drawPlaceholder(QPainter& painter, const QString& name, const QRectF& frame);

    QString prefix;
    QHash<QString, std::shared_ptr<QSvgRenderer>> renderers;  // null: no such image
    QHash<QString, QPixmap> pixmaps;
};

}  // namespace banko
