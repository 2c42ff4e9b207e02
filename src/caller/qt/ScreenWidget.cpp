// Painting the view tree at the window's scale, tracking presses and keys, tooltips, and keeping
// line edits on their text fields.
#include "caller/qt/ScreenWidget.h"

#include <QCloseEvent>
#include <QFontMetricsF>
#include <QGraphicsOpacityEffect>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QShowEvent>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "caller/qt/ArtworkImages.h"
#include "caller/qt/ButtonGuide.h"
#include "caller/qt/KeyPresses.h"
#include "caller/qt/LabelLines.h"
#include "caller/qt/QtAnimator.h"
#include "caller/qt/ScreenFit.h"

namespace banko {

namespace {

// Below this a view is not drawn at all (and, in the tree, takes no touches).
constexpr double invisibleAlpha = 0.01;

QColor toQColor(const Color& c, double alpha) {
    return QColor::fromRgbF(static_cast<float>(c.red), static_cast<float>(c.green), static_cast<float>(c.blue),
                            static_cast<float>(std::clamp(c.alpha * alpha, 0.0, 1.0)));
}

QRectF toQRect(const Rect& r, QPointF origin) { return {origin.x() + r.x, origin.y() + r.y, r.width, r.height}; }

struct PlacedField {
    std::shared_ptr<View> field;
    QRectF rect;   // in screen points
    double alpha;  // as drawn, ancestors included
};

// The smallest window, as a part of the screen's size: below it nothing can be read.
constexpr int smallestWindowDivisor = 4;

}  // namespace

ScreenWidget::ScreenWidget(QtAnimator& animator, ArtworkImages& images, QSize screenPoints, QWidget* parent)
    : QWidget(parent), screenPoints(screenPoints), animator(animator), images(images) {
    resize(screenPoints);
    setMinimumSize(screenPoints / smallestWindowDivisor);
    setWindowTitle(QStringLiteral("Banko"));
    setFocusPolicy(Qt::ClickFocus);  // a click on the screen takes the focus off the message field
    setAttribute(Qt::WA_OpaquePaintEvent);
}

ScreenWidget::~ScreenWidget() = default;

void ScreenWidget::setRoot(View* view) {
    root = view;
    treeChanged();
}

void ScreenWidget::treeChanged() {
    syncEditors();
    update();
}

View* ScreenWidget::viewAt(QPointF point) const { return root ? root->hitTest(point.x(), point.y()) : nullptr; }

QTransform ScreenWidget::screenToWindowNow() const { return screenToWindow(QSizeF(screenPoints), QSizeF(size())); }

View* ScreenWidget::viewAtWindowPoint(QPointF windowPoint) const {
    return viewAt(screenToWindowNow().inverted().map(windowPoint));
}

QString ScreenWidget::toolTipAt(QPointF windowPoint) const {
    const Button* button = asButton(viewAtWindowPoint(windowPoint));
    return button && buttonGuide ? buttonGuide->toolTip(button->tag) : QString();
}

void ScreenWidget::toggleFullScreen() { setWindowState(windowState() ^ Qt::WindowFullScreen); }

bool ScreenWidget::isPressedInside(const View& view) const { return pressedInside && pressed.lock().get() == &view; }

void ScreenWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    // The window around the scaled screen shows the root's colour.
    painter.fillRect(rect(), root && root->backgroundColor ? toQColor(*root->backgroundColor, 1.0) : QColor(Qt::black));
    if (root) {
        // Drawn through the transform, text and artwork are rendered at the window's scale.
        painter.setTransform(screenToWindowNow());
        // What the layout puts past the screen's edges stays off, as it would on the device.
        painter.setClipRect(QRectF(QPointF(0, 0), QSizeF(screenPoints)));
        paintView(painter, *root, QPointF(0, 0), 1.0, true);
    }
    painter.end();

    if (!drawnOnce) {
        drawnOnce = true;
        if (firstFrameDrawn) firstFrameDrawn();
    }
}

void ScreenWidget::paintView(QPainter& painter, const View& view, QPointF origin, double parentAlpha, bool isRoot) {
    const double alpha = parentAlpha * animator.presentationAlpha(view);
    if (alpha < invisibleAlpha) return;
    const QRectF rect = toQRect(view.frame, origin);

    if (view.backgroundColor && !isRoot) painter.fillRect(rect, toQColor(*view.backgroundColor, alpha));
    painter.setOpacity(alpha);
    switch (view.kind()) {
        case ViewKind::Label: paintLabel(painter, static_cast<const Label&>(view), rect); break;
        case ViewKind::Button:
            images.draw(painter, QString::fromStdString(static_cast<const Button&>(view).imageName), rect,
                        isPressedInside(view));
            break;
        case ViewKind::TextField:  // a line edit of its own stands there
        case ViewKind::Plain:
        case ViewKind::ScrollView: break;
    }
    painter.setOpacity(1.0);

    if (view.subviews().empty()) return;
    // A panel clips its content to its frame; plain views let theirs spill over.
    const bool clips = view.kind() == ViewKind::ScrollView;
    if (clips) {
        painter.save();
        painter.setClipRect(rect, Qt::IntersectClip);
    }
    for (const auto& child : view.subviews()) paintView(painter, *child, rect.topLeft(), alpha, false);
    if (clips) painter.restore();
}

void ScreenWidget::paintLabel(QPainter& painter, const Label& label, const QRectF& rect) {
    if (label.text.empty() || rect.width() <= 0) return;
    QFont font = this->font();
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(label.fontSize))));
    painter.setPen(Qt::black);
    if (label.numberOfLines > 1) {
        const LabelLines wrapped =
            wrapLabelText(QString::fromStdString(label.text), font, rect.size(), label.numberOfLines);
        painter.setFont(wrapped.font);
        QRectF line(rect.x(), rect.center().y() - wrapped.lines.size() * wrapped.lineHeight / 2, rect.width(),
                    wrapped.lineHeight);
        for (const QString& text : wrapped.lines) {
            painter.drawText(line, Qt::AlignCenter | Qt::TextSingleLine | Qt::TextDontClip, text);
            line.translate(0, wrapped.lineHeight);
        }
        return;
    }
    painter.setFont(font);
    // One line, cut at the end with an ellipsis when it is wider than the label.
    const QString text =
        QFontMetricsF(font).elidedText(QString::fromStdString(label.text), Qt::ElideRight, rect.width());
    painter.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine | Qt::TextDontClip, text);
}

void ScreenWidget::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (shownOnce) return;
    shownOnce = true;
    syncEditors();
    if (firstShown) firstShown();
}

void ScreenWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    syncEditors();
}

bool ScreenWidget::event(QEvent* event) {
    if (event->type() != QEvent::ToolTip) return QWidget::event(event);
    auto* help = static_cast<QHelpEvent*>(event);
    const QString text = toolTipAt(help->pos());
    if (text.isEmpty()) {
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    // The tip stays while the pointer stays on the button.
    const Rect frame = frameOnScreen(*viewAtWindowPoint(help->pos()));
    const QRect area = screenToWindowNow().mapRect(QRectF(frame.x, frame.y, frame.width, frame.height)).toAlignedRect();
    QToolTip::showText(help->globalPos(), text, this, area);
    return true;
}

void ScreenWidget::keyPressEvent(QKeyEvent* event) {
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (plain && event->key() == Qt::Key_F11) {
        if (!event->isAutoRepeat()) toggleFullScreen();
        return;
    }
    Button* button = plain && root && buttonGuide ? buttonForKey(*root, event->key(), *buttonGuide) : nullptr;
    if (!button) {
        QWidget::keyPressEvent(event);
        return;
    }
    // A held key presses once. The button stays alive through its action, which may take it
    // out of the tree.
    const std::shared_ptr<View> keep = button->shared_from_this();
    if (!event->isAutoRepeat() && buttonAction) buttonAction(*button);
}

void ScreenWidget::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    emit closed();
}

void ScreenWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    Button* button = asButton(viewAtWindowPoint(event->position()));
    pressed = button ? button->weak_from_this() : std::weak_ptr<View>();
    pressedInside = button != nullptr;
    if (button) update();
}

void ScreenWidget::mouseMoveEvent(QMouseEvent* event) {
    const auto button = pressed.lock();
    if (!button) return;
    const bool inside = viewAtWindowPoint(event->position()) == button.get();
    if (inside != pressedInside) {
        pressedInside = inside;
        update();
    }
}

void ScreenWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const std::shared_ptr<View> button = pressed.lock();
    pressed.reset();
    pressedInside = false;
    if (!button) return;
    update();
    // The button must still be in the tree and on top where the release lands.
    if (viewAtWindowPoint(event->position()) == button.get() && buttonAction) {
        buttonAction(static_cast<Button&>(*button));
    }
}

QLineEdit* ScreenWidget::editorFor(const TextField& field) const {
    auto it = editors.find(&field);
    return it == editors.end() ? nullptr : it->second.edit.data();
}

QLineEdit* ScreenWidget::makeEditor(const std::shared_ptr<View>& field) {
    auto* edit = new QLineEdit(this);
    const std::weak_ptr<View> weak = field;
    // Every change of the text, typed or cleared, goes straight into the tree's field.
    connect(edit, &QLineEdit::textChanged, this, [weak](const QString& text) {
        if (auto view = weak.lock()) {
            if (TextField* tf = asTextField(view.get())) tf->text = text.toStdString();
        }
    });
    return edit;
}

void ScreenWidget::syncEditors() {
    std::vector<PlacedField> found;
    const std::function<void(const std::shared_ptr<View>&, QPointF, double)> walk =
        [&](const std::shared_ptr<View>& view, QPointF origin, double parentAlpha) {
            const double alpha = parentAlpha * animator.presentationAlpha(*view);
            const QRectF rect = toQRect(view->frame, origin);
            if (view->kind() == ViewKind::TextField) found.push_back({view, rect, alpha});
            for (const auto& child : view->subviews()) walk(child, rect.topLeft(), alpha);
        };
    if (root) {
        for (const auto& child : root->subviews()) walk(child, QPointF(0, 0), animator.presentationAlpha(*root));
    }

    // The line edits are real widgets in window pixels: their place, font and look follow the scale.
    const QTransform toWindow = screenToWindowNow();
    const double scale = toWindow.m11();
    const auto scaled = [scale](double points) { return std::max(1, static_cast<int>(std::lround(points * scale))); };
    std::map<const View*, Editor> kept;
    for (const PlacedField& placed : found) {
        auto* field = static_cast<TextField*>(placed.field.get());
        auto it = editors.find(field);
        Editor editor = it != editors.end() ? it->second : Editor{placed.field, nullptr};
        if (it != editors.end()) editors.erase(it);
        if (!editor.edit) editor.edit = makeEditor(placed.field);
        QLineEdit* edit = editor.edit;

        // Only what differs is set: this runs at every frame of a fade.
        const QString placeholder = QString::fromStdString(field->placeholder);
        if (edit->placeholderText() != placeholder) edit->setPlaceholderText(placeholder);
        if (edit->isClearButtonEnabled() != (field->clearButtonMode != TextField::clearNever)) {
            edit->setClearButtonEnabled(field->clearButtonMode != TextField::clearNever);
        }
        const int pixelSize = scaled(field->fontSize);
        if (edit->font().pixelSize() != pixelSize) {
            QFont font = this->font();
            font.setPixelSize(pixelSize);
            edit->setFont(font);
        }
        edit->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        edit->setInputMethodHints(field->autocorrectionType == TextField::autocorrectionOff
                                      ? Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase | Qt::ImhSensitiveData
                                      : Qt::ImhNone);
        const QString style = field->borderStyle == TextField::roundedRect
                                  ? QStringLiteral(
                                        "QLineEdit { background: white; border: %1px solid #b8b8b8;"
                                        " border-radius: %2px; padding: 0 %3px; color: black; }")
                                        .arg(scaled(1))
                                        .arg(scaled(6))
                                        .arg(scaled(4))
                                  : QString();
        if (edit->styleSheet() != style) edit->setStyleSheet(style);
        const QString text = QString::fromStdString(field->text);
        if (edit->text() != text) edit->setText(text);
        edit->setGeometry(toWindow.mapRect(placed.rect).toAlignedRect());

        // Shown only while it can be seen and nothing lies over its middle.
        const QPointF middle = placed.rect.center();
        const bool onTop = viewAt(middle) == field;
        const bool visible = placed.alpha >= invisibleAlpha && onTop;
        if (visible && placed.alpha < 0.999) {
            auto* effect = qobject_cast<QGraphicsOpacityEffect*>(edit->graphicsEffect());
            if (!effect) {
                effect = new QGraphicsOpacityEffect(edit);
                edit->setGraphicsEffect(effect);
            }
            effect->setOpacity(placed.alpha);
        } else if (edit->graphicsEffect()) {
            edit->setGraphicsEffect(nullptr);
        }
        edit->setVisible(visible);
        // Typing goes into the field as soon as it shows, so that letters meant for the
        // players never press the buttons whose keys they are.
        if (visible && !editor.focused) {
            edit->setFocus(Qt::OtherFocusReason);
            editor.focused = true;
        }
        kept.emplace(field, editor);
    }
    // What is left belongs to fields that have left the tree.
    for (auto& [view, editor] : editors) {
        if (editor.edit) editor.edit->deleteLater();
    }
    editors = std::move(kept);
}

}  // namespace banko
