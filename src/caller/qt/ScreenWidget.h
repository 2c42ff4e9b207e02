// The caller's window: draws the view tree scaled to the window and turns clicks and keys into
// button actions.
#pragma once

#include <QPointer>
#include <QSize>
#include <QTransform>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>

#include "platform/ViewTree.h"

class QLineEdit;

namespace banko {

class ArtworkImages;
class ButtonGuide;
class QtAnimator;

// Main thread only. Draws the tree as it stands at each paint and decides nothing about the
// game. The screen is laid out once in points (`screenPoints`); the window shows it whole at
// any size, scaled uniformly and centred, the root's colour filling what is left over, and
// maps presses back through the same scale. The root, the animator, the images and the guide
// must outlive the widget.
class ScreenWidget : public QWidget {
    Q_OBJECT

public:
    // The window opens at the screen's size, one window point per screen point.
    ScreenWidget(QtAnimator& animator, ArtworkImages& images, QSize screenPoints, QWidget* parent = nullptr);
    ~ScreenWidget() override;

    // The tree to draw; until it is set the window stays black and takes no presses.
    void setRoot(View* view);

    // Runs on touch-up inside (the release lands on the same button that the press hit), and
    // for a key that presses a button.
    void setButtonAction(std::function<void(Button&)> action) { buttonAction = std::move(action); }
    // The names and keys of the buttons; without a guide, no tooltips and no keys but F11.
    void setButtonGuide(const ButtonGuide* guide) { buttonGuide = guide; }
    // Runs once, the first time the window is shown (not again after minimise and restore).
    void setFirstShown(std::function<void()> callback) { firstShown = std::move(callback); }
    // Runs once, right after the first frame has been drawn.
    void setFirstFrameDrawn(std::function<void()> callback) { firstFrameDrawn = std::move(callback); }

    // The tree may have changed: the line edits follow their text fields and a repaint is asked for.
    void treeChanged();

    // The line edit that stands for `field`, or null while it has none.
    QLineEdit* editorFor(const TextField& field) const;

    // The topmost view that takes a touch at a point of the screen (in screen points), as the
    // tree hit-tests it.
    View* viewAt(QPointF point) const;

    // Screen points to window points, for the window's size now.
    QTransform screenToWindowNow() const;
    // The tooltip of what lies at a point of the window; empty where there is none.
    QString toolTipAt(QPointF windowPoint) const;

    // Full screen on or off, keeping a maximised window maximised underneath (F11).
    void toggleFullScreen();

signals:
    // The caller closed the window.
    void closed();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    struct Editor {
        std::weak_ptr<View> field;
        QPointer<QLineEdit> edit;
        bool focused = false;  // took the keyboard once, when it first showed
    };

    void paintView(QPainter& painter, const View& view, QPointF origin, double parentAlpha, bool isRoot);
    void paintLabel(QPainter& painter, const Label& label, const QRectF& rect);
    void syncEditors();
    QLineEdit* makeEditor(const std::shared_ptr<View>& field);
    bool isPressedInside(const View& view) const;
    View* viewAtWindowPoint(QPointF windowPoint) const;

    View* root = nullptr;
    QSize screenPoints;
    const ButtonGuide* buttonGuide = nullptr;
    QtAnimator& animator;
    ArtworkImages& images;
    std::function<void(Button&)> buttonAction;
    std::function<void()> firstShown;
    std::function<void()> firstFrameDrawn;
    bool shownOnce = false;
    bool drawnOnce = false;

    std::weak_ptr<View> pressed;  // the button a press hit, until the release
    bool pressedInside = false;

    std::map<const View*, Editor> editors;
};

}  // namespace banko
