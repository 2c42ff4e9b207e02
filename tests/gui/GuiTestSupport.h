// What the GUI tests share: screenshots kept as artefacts, the whole caller on the fake
// platform in its real window, and the main buttons with the effect that shows each acted.
#pragma once

#include <QAbstractButton>
#include <QDir>
#include <QMessageBox>
#include <QRectF>
#include <QWidget>

#include <gmock/gmock.h>

#include <functional>
#include <string>
#include <vector>

#include "caller/qt/CallerApp.h"
#include "platform/fake/Fakes.h"
#include "platform/qt/QtDevice.h"
#include "platform/qt/QtHttpClient.h"
#include "platform/qt/QtMainQueue.h"
#include "platform/qt/QtRandom.h"
#include "platform/qt/StdoutLog.h"

namespace banko::test {

// Keeps a screenshot of the window in build/artifacts/ for people to look at; one taken at
// a device pixel ratio of 2 is named "...@2x.png".
inline void saveArtifact(QWidget& window, QString name) {
    const QString dir = QStringLiteral(BANKO_ARTIFACTS_DIR);
    QDir().mkpath(dir);
    if (window.devicePixelRatioF() != 1.0 && name.endsWith(QLatin1String(".png"))) {
        name.insert(name.size() - 4, QStringLiteral("@%1x").arg(window.devicePixelRatioF()));
    }
    EXPECT_TRUE(window.grab().save(dir + "/" + name)) << "could not save " << name.toStdString();
}

// The device of one machine with the real network, main queue and random numbers, where the test
// decides when seconds pass and listens to speech and the click.
struct DeviceOnTestClock {
    FakeClock clock;
    QtRandom random;
    FakeSpeech speech;
    FakeSystemSound sound;
    StdoutLog log;
    QtHttpClient http;
    QtMainQueue mainQueue;
    FakeBrowser browser;
    FakeIdleTimer idleTimer;
    QtDevice device{DeviceInfo{Rect{0, 0, 375, 667}, "1.0.0", "7", {}}};

    // The services of one launch, with its own settings store and timer.
    Services services(SettingsStore& defaults, RepeatingTimer& timer) {
        return Services{.clock = &clock,
                        .random = &random,
                        .defaults = &defaults,
                        .synth = &speech,
                        .sound = &sound,
                        .log = &log,
                        .http = &http,
                        .mainQueue = &mainQueue,
                        .timer = &timer,
                        .browser = &browser,
                        .idleTimer = &idleTimer,
                        .device = &device};
    }
};

// The fakes, set up for a screen and a language before the caller reads them.
struct ConfiguredFakes {
    ConfiguredFakes(QSize screen, const std::string& language) {
        p.device.bounds = Rect{0, 0, static_cast<double>(screen.width()), static_cast<double>(screen.height())};
        p.device.language = language;
    }
    FakePlatform p;
};

// The caller on the fake platform, laid out for `screen`, in its real (not yet shown) window;
// its card check finds cards in `cards` (which must outlive it), or nowhere.
struct CallerOnFakes : ConfiguredFakes {
    explicit CallerOnFakes(QSize screen = QSize(375, 667), const std::string& language = "da",
                           CardSource* cards = nullptr)
        : ConfiguredFakes(screen, language),
          app(p.services(), ServerConfig{"https://game.test", "https://site.test", "83kwzt5hn6"}, screen, cards) {}

    ViewController& vc() { return app.controller(); }
    CallerState& g() { return app.controller().state(); }
    ScreenWidget& window() { return app.window(); }
    Button* button(int tag) { return asButton(vc().rootView().viewWithTag(tag)); }
    // A press through the logic alone, to put things back between cases; by the button's name.
    void press(tag::ButtonTag tag) {
        vc().fcButtonAction(*button(tag));
        p.mainQueue.drain();
    }
    // The confirmation of a new game, when one is up.
    QMessageBox* confirmation() {
        for (QMessageBox* box : window().findChildren<QMessageBox*>()) {
            if (box->isVisible()) return box;
        }
        return nullptr;
    }

    CallerApp app;
};

// A main button, the key that presses it (0: none), the key's name in the Danish tooltip,
// the sign that it acted, and how to put things back through the logic afterwards.
struct MainButton {
    const char* name;
    tag::ButtonTag tag;
    int qtKey;
    const char* keyName;
    std::function<bool(CallerOnFakes&)> acted;
    std::function<void(CallerOnFakes&)> putBack;
};

inline void PrintTo(const MainButton& b, std::ostream* os) { *os << b.name; }

// The view's frame on the laid-out screen: its own frame moved by those of all its parents.
inline QRectF screenFrame(const View& view) {
    QRectF frame(view.frame.x, view.frame.y, view.frame.width, view.frame.height);
    for (const View* v = view.superview(); v; v = v->superview()) frame.translate(v->frame.x, v->frame.y);
    return frame;
}

inline bool onScreen(const std::shared_ptr<ScrollView>& panel) { return panel && panel->superview(); }

// Every main button but the server indicator, which does nothing when pressed.
inline const std::vector<MainButton>& mainButtons() {
    static const std::vector<MainButton> buttons{
        {"NewGame", tag::newGame, Qt::Key_N, "N", [](CallerOnFakes& c) { return c.confirmation() != nullptr; },
         [](CallerOnFakes& c) {
             for (QAbstractButton* no : c.confirmation()->buttons()) {
                 if (no->text() == QStringLiteral("Nej")) no->click();
             }
         }},
        {"StartPause", tag::startPause, Qt::Key_Space, "mellemrum", [](CallerOnFakes& c) { return c.g().boolRunning; },
         [](CallerOnFakes& c) { c.press(tag::startPause); }},
        {"Speech", tag::speech, Qt::Key_S, "S", [](CallerOnFakes& c) { return !c.g().boolSpeak; },
         [](CallerOnFakes& c) { c.press(tag::speech); }},
        {"Print", tag::print, Qt::Key_P, "P", [](CallerOnFakes& c) { return c.g().boolPrintShown; },
         [](CallerOnFakes& c) { c.press(tag::print); }},
        {"CheckBoard", tag::checkBoard, Qt::Key_C, "C", [](CallerOnFakes& c) { return onScreen(c.g().viewCheck); },
         [](CallerOnFakes& c) { c.press(tag::checkBoard); }},
        {"Interval", tag::interval, Qt::Key_I, "I", [](CallerOnFakes& c) { return onScreen(c.g().viewSeconds); },
         [](CallerOnFakes& c) { c.press(tag::seconds16); }},
        {"InfoPage", tag::infoPage, 0, "", [](CallerOnFakes& c) { return !c.p.browser.opened.empty(); },
         [](CallerOnFakes& c) { c.p.browser.opened.clear(); }},
        {"GameMode", tag::gameMode, Qt::Key_G, "G", [](CallerOnFakes& c) { return c.g().intGameMode == 1; },
         [](CallerOnFakes& c) {
             for (int i = 0; i < 3; ++i) c.press(tag::gameMode);
         }},
        {"Message", tag::message, Qt::Key_M, "M", [](CallerOnFakes& c) { return onScreen(c.g().viewMessage); },
         [](CallerOnFakes& c) { c.press(tag::dropMessage); }},
        {"CardCheck", tag::cardCheck, Qt::Key_K, "K", [](CallerOnFakes& c) { return onScreen(c.g().viewCardCheck); },
         [](CallerOnFakes& c) { c.press(tag::closeCardCheck); }},
    };
    return buttons;
}

}  // namespace banko::test
