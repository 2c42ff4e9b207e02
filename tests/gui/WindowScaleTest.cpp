// The window scales the laid-out screen: where the screen stands in a window of any size,
// clicks at the scaled buttons, the message field on the scale, and sharp text and artwork.
#include <QLineEdit>
#include <QPainter>
#include <QSvgRenderer>
#include <QTest>

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <ostream>

#include "GuiTestSupport.h"
#include "caller/qt/ScreenFit.h"

// Window sizes read as "1280x720" in the test names and messages.
static void PrintTo(const QSize& size, std::ostream* os) { *os << size.width() << 'x' << size.height(); }

namespace banko {
namespace {

using test::CallerOnFakes;
using test::MainButton;
using test::mainButtons;
using test::saveArtifact;
using test::screenFrame;

const QSize phone(375, 667);
const QColor grey(150, 150, 150);

// The screen's place in the window, worked out here on its own: the largest uniform scale at
// which 375x667 fits, centred.
struct Fit {
    double scale, left, top;
};
Fit fitOf(QSize window) {
    const double scale = std::min(window.width() / 375.0, window.height() / 667.0);
    return {scale, (window.width() - 375.0 * scale) / 2, (window.height() - 667.0 * scale) / 2};
}

QRectF windowFrame(const View& view, QSize window) {
    const Fit fit = fitOf(window);
    const QRectF f = screenFrame(view);
    return {fit.left + f.x() * fit.scale, fit.top + f.y() * fit.scale, f.width() * fit.scale, f.height() * fit.scale};
}

bool settle(CallerOnFakes& c, const std::shared_ptr<ScrollView>& panel) {
    c.p.mainQueue.drain();
    return panel && QTest::qWaitFor([&] { return panel->alpha == 1.0 && !c.app.animator().animating(); }, 5000);
}

struct FitCase {
    QSizeF window;
    double scale, dx, dy;
};

TEST(ScreenFit, TheScreenFitsWholeAndCentred) {
    const QSizeF screen(375, 667);
    for (const FitCase& c : {FitCase{{375, 667}, 1.0, 0, 0}, FitCase{{750, 1334}, 2.0, 0, 0},
                             FitCase{{1280, 720}, 720.0 / 667, (1280 - 375 * 720.0 / 667) / 2, 0},
                             FitCase{{375, 1000}, 1.0, 0, (1000 - 667) / 2.0},
                             FitCase{{200, 667}, 200.0 / 375, 0, (667 - 667 * 200.0 / 375) / 2}}) {
        const QTransform t = screenToWindow(screen, c.window);
        EXPECT_NEAR(t.m11(), c.scale, 1e-9) << c.window.width() << "x" << c.window.height();
        EXPECT_NEAR(t.m22(), c.scale, 1e-9);
        EXPECT_NEAR(t.dx(), c.dx, 1e-9);
        EXPECT_NEAR(t.dy(), c.dy, 1e-9);
    }
    EXPECT_TRUE(screenToWindow(screen, QSizeF(0, 0)).isIdentity()) << "a window not yet sized";
}

class ScaledWindow : public ::testing::TestWithParam<QSize> {
protected:
    void SetUp() override {
        caller.window().resize(GetParam());
        caller.app.start();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&caller.window()));
        ASSERT_EQ(caller.window().size(), GetParam());
        caller.p.timer.fireAll();  // the first tick shows the info line
    }
    QString sized(const char* name) const {
        return QStringLiteral("%1-%2x%3.png").arg(QLatin1String(name)).arg(GetParam().width()).arg(GetParam().height());
    }
    QPoint scaledCentre(int tag) {
        return windowFrame(*caller.vc().rootView().viewWithTag(tag), GetParam()).center().toPoint();
    }

    CallerOnFakes caller;
};

TEST_P(ScaledWindow, EveryMainButtonActsOnAClickAtItsScaledCentre) {
    saveArtifact(caller.window(), sized("window"));
    for (const MainButton& b : mainButtons()) {
        SCOPED_TRACE(b.name);
        ASSERT_FALSE(b.acted(caller));
        QTest::mouseClick(&caller.window(), Qt::LeftButton, {}, scaledCentre(b.tag));
        EXPECT_TRUE(b.acted(caller));
        b.putBack(caller);
        ASSERT_FALSE(b.acted(caller));
    }
}

TEST_P(ScaledWindow, TheMessageFieldStandsOnItsFieldAtTheWindowScale) {
    QTest::mouseClick(&caller.window(), Qt::LeftButton, {}, scaledCentre(tag::message));
    ASSERT_TRUE(settle(caller, caller.g().viewMessage));
    ASSERT_TRUE(caller.g().txtMessage);
    QLineEdit* edit = caller.window().editorFor(*caller.g().txtMessage);
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return edit->isVisible(); }));
    const QRectF expected = windowFrame(*caller.g().txtMessage, GetParam());
    const QRect placed = edit->geometry();
    EXPECT_NEAR(placed.left(), expected.left(), 1.0);
    EXPECT_NEAR(placed.top(), expected.top(), 1.0);
    EXPECT_NEAR(placed.width(), expected.width(), 2.0);
    EXPECT_NEAR(placed.height(), expected.height(), 2.0);
    EXPECT_EQ(edit->font().pixelSize(), std::lround(15 * fitOf(GetParam()).scale));
    QTest::keyClicks(edit, QStringLiteral("Vi tager lige 5 minutters pause!"));
    saveArtifact(caller.window(), sized("message-panel"));
}

INSTANTIATE_TEST_SUITE_P(CallerGui, ScaledWindow,
                         ::testing::Values(QSize(375, 667), QSize(750, 1334), QSize(1280, 720)), [](const auto& info) {
                             return std::to_string(info.param.width()) + "x" + std::to_string(info.param.height());
                         });

TEST(LetterboxedWindow, AClickOnTheMarginsPressesNothing) {
    CallerOnFakes caller;
    caller.window().resize(1280, 720);
    caller.app.start();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&caller.window()));
    // The margins, and where the start button would be were the screen not scaled and centred.
    View* start = caller.vc().rootView().viewWithTag(102);
    for (const QPoint at : {QPoint(100, 500), QPoint(1180, 500), screenFrame(*start).center().toPoint()}) {
        QTest::mouseClick(&caller.window(), Qt::LeftButton, {}, at);
    }
    for (const MainButton& b : mainButtons()) EXPECT_FALSE(b.acted(caller)) << b.name;
    // The margins show the screen's grey.
    const QImage shot = caller.window().grab().toImage();
    const double dpr = shot.devicePixelRatio();
    EXPECT_EQ(shot.pixelColor(QPoint(100, 500) * dpr), grey);
    EXPECT_EQ(shot.pixelColor(QPoint(1180, 100) * dpr), grey);
}

// Sharpness: the share of a text's pixels that are neither ink nor background. Drawn as
// vectors at twice the size, the edges (about the outline's length) grow half as fast as the
// ink; a bitmap scaled up grows both alike.
double edgeShare(const QImage& image, const QRect& area) {
    int ink = 0, edge = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.lightness() - grey.lightness()) <= 4) continue;
            (c.lightness() < 30 ? ink : edge) += 1;
        }
    }
    return ink + edge == 0 ? 1.0 : static_cast<double>(edge) / (ink + edge);
}

QRect pixelsOf(const QRectF& windowRect, double dpr) {
    return QRectF(windowRect.topLeft() * dpr, windowRect.size() * dpr).toAlignedRect();
}

// Pixels of `area` in `image` that differ from `expected` by more than a rounding would.
double differingShare(const QImage& image, const QRect& area, const QImage& expected) {
    int differing = 0;
    for (int y = 0; y < area.height(); ++y) {
        for (int x = 0; x < area.width(); ++x) {
            const QColor a = image.pixelColor(area.left() + x, area.top() + y);
            const QColor b = expected.pixelColor(x, y);
            const int d =
                std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
            if (d > 24) ++differing;
        }
    }
    return static_cast<double>(differing) / (area.width() * area.height());
}

// The start button's artwork over the grey, rendered straight from the SVG at `pixels`, or,
// as a blurred stand-in, rendered small and scaled up.
QImage artworkAt(QSize pixels, int renderedSide = 0) {
    QSvgRenderer svg(QStringLiteral(":/artwork/BankoStart1.svg"));
    const QSize rendered = renderedSide ? QSize(renderedSide, renderedSide) : pixels;
    QImage art(rendered, QImage::Format_ARGB32_Premultiplied);
    art.fill(Qt::transparent);
    {
        QPainter p(&art);
        svg.render(&p, QRectF(QPointF(0, 0), QSizeF(rendered)));
    }
    QImage out(pixels, QImage::Format_ARGB32_Premultiplied);
    out.fill(grey);
    QPainter p(&out);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRectF(QPointF(0, 0), QSizeF(pixels)), art);
    return out;
}

TEST(SharpWindow, TextAndArtworkAreDrawnAtTheWindowScaleAndPixelRatio) {
    QImage shots[2];
    double dpr = 1;
    CallerOnFakes caller;
    caller.app.start();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&caller.window()));
    View* gameNumber = caller.vc().rootView().viewWithTag(4);
    View* start = caller.vc().rootView().viewWithTag(102);
    double shares[2];
    for (int i = 0; i < 2; ++i) {
        const QSize window = phone * (i + 1);
        caller.window().resize(window);
        ASSERT_TRUE(QTest::qWaitFor([&] { return caller.window().size() == window; }));
        shots[i] = caller.window().grab().toImage();
        dpr = shots[i].devicePixelRatio();
        shares[i] = edgeShare(shots[i], pixelsOf(windowFrame(*gameNumber, window), dpr));
    }
    if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR")) {
        EXPECT_EQ(dpr, qEnvironmentVariable("QT_SCALE_FACTOR").toDouble()) << "the pixel ratio under test";
    }
    EXPECT_EQ(shots[1].size(), shots[0].size() * 2);
    EXPECT_LT(shares[1], shares[0] * 0.75) << "the text at twice the size is not drawn as sharp";
    // The measure tells sharp from blurred: the small text's pixels scaled up fail it.
    const QRect small = pixelsOf(windowFrame(*gameNumber, phone), dpr);
    const QImage blurred =
        shots[0].copy(small).scaled(small.size() * 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    EXPECT_GT(edgeShare(blurred, blurred.rect()), shares[0] * 0.75);

    // At twice the size the button is the SVG rendered at its size in device pixels.
    const QRect area = pixelsOf(windowFrame(*start, phone * 2), dpr);
    EXPECT_LT(differingShare(shots[1], area, artworkAt(area.size())), 0.005);
    // The test tells sharp from blurred: the artwork rendered at a quarter of that and scaled up differs.
    EXPECT_GT(differingShare(shots[1], area, artworkAt(area.size(), area.width() / 4)), 0.02);
}

}  // namespace
}  // namespace banko
