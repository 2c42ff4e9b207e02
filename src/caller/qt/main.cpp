// banko-caller: wires the command line, the Qt services, the caller's logic and its window.
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "caller/cardkey/HallKeyCardSource.h"
#include "caller/qt/CallerApp.h"
#include "caller/qt/CallerOptions.h"
#include "caller/qt/WindowPlacement.h"
#include "caller/serverlink/ServerSettings.h"
#include "platform/qt/EspeakSpeech.h"
#include "platform/qt/JsonSettingsStore.h"
#include "platform/qt/QtAudioPlayer.h"
#include "platform/qt/QtBrowser.h"
#include "platform/qt/QtClock.h"
#include "platform/qt/QtDevice.h"
#include "platform/qt/QtHttpClient.h"
#include "platform/qt/QtIdleTimer.h"
#include "platform/qt/QtMainQueue.h"
#include "platform/qt/QtRandom.h"
#include "platform/qt/QtRepeatingTimer.h"
#include "platform/qt/QtSystemSound.h"
#include "platform/qt/StdoutLog.h"
#include "program/InstalledData.h"

namespace {
// Keeps none as none and converts a present QString to UTF-8 text.
std::optional<std::string> toStd(const std::optional<QString>& text) {
    return text ? std::optional<std::string>(text->toStdString()) : std::nullopt;
}
}  // namespace

int main(int argc, char* argv[]) {
    QElapsedTimer sinceStart;
    // Started first, so the first-frame time includes parsing the command line and building every
    // service.
    sinceStart.start();
    // The command line is read before Qt starts, so --help and --version work without a display.
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    const banko::ParsedCommandLine parsed = banko::parseCallerCommandLine(arguments);
    // With no options, exit code 0 means help or version text, which goes to stdout without the
    // prefix. Any other code is an error and goes to stderr.
    if (!parsed.options) {
        if (parsed.exitCode != 0) std::fputs("banko-caller: ", stderr);
        std::fputs(qUtf8Printable(parsed.message), parsed.exitCode == 0 ? stdout : stderr);
        return parsed.exitCode;
    }
    const banko::CallerOptions& options = *parsed.options;
    // This is checked before QApplication is built, so the user gets this message rather than Qt
    // failing to start.
    if (!banko::displayAvailable()) {
        std::fputs("banko-caller: no display to open the window on (set DISPLAY, or run it under xvfb-run).\n", stderr);
        return 1;
    }

    // The name, version and desktop file name are set before any store, service or window below is
    // made.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("banko"));
    QApplication::setApplicationVersion(QStringLiteral(BANKO_VERSION));
    QApplication::setDesktopFileName(QStringLiteral(BANKO_APP_ID));

    // Read once and dropped: the browser and the speech this program starts would inherit it.
    const std::optional<std::string> environmentSecret = banko::secretFromEnvironment();
    ::unsetenv("BANKO_SECRET");
    const banko::Expected<banko::ServerConfig> server = banko::makeServerConfig(
        {toStd(options.serverUrl), toStd(options.siteUrl), toStd(options.secretFile)}, environmentSecret);
    if (!server) {
        std::cerr << "banko-caller: " << server.error() << '\n';
        // Configuration errors exit with 2, set apart from 1 for a missing display.
        return 2;
    }

    // std::getenv may return null when the variable is unset; the key file from the command line
    // is passed beside it.
    banko::Expected<banko::CallerCards> cards =
        banko::cardsFromKey(toStd(options.cardKeyFile), std::getenv(banko::cards::kKeyEnvironmentVariable));
    // Read once: the browser and the speech the caller starts need not inherit the key.
    ::unsetenv(banko::cards::kKeyEnvironmentVariable);
    if (!cards) {
        std::cerr << "banko-caller: " << cards.error() << '\n';
        return 2;
    }
    // A warning is printed but does not stop the program.
    if (!cards->warning.empty()) std::cerr << "banko-caller: warning: " << cards->warning << '\n';

    // The services are locals declared before caller, so they are destroyed after it and outlive
    // the pointers CallerApp is given.
    banko::StdoutLog log;
    banko::QtClock clock;
    banko::QtRandom random;
    banko::JsonSettingsStore defaults;
    // The window's state is kept in its own file, apart from the game's defaults store.
    banko::JsonSettingsStore windowStore(banko::JsonSettingsStore::configDirectory(),
                                         banko::WindowPlacement::storeFileName());
    banko::QtDevice device(
        {banko::Rect{0, 0, static_cast<double>(options.screen.width()), static_cast<double>(options.screen.height())},
         BANKO_VERSION,
         BANKO_BUILD,
         {banko::installedDataDir(banko::programDir())}});
    // One audio player is shared by the speech and the system sounds.
    auto audio = std::make_shared<banko::QtAudioPlayer>(log);
    banko::EspeakSpeech speech(device.languageCode(), audio);
    banko::QtSystemSound sound(audio);
    banko::QtHttpClient http;
    banko::QtMainQueue mainQueue;
    banko::QtRepeatingTimer timer;
    banko::QtBrowser browser;
    banko::QtIdleTimer idleTimer;

    banko::CallerApp caller({.clock = &clock,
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
                             .device = &device},
                            *server, options.screen, cards->source.get());
    QObject::connect(&caller.window(), &banko::ScreenWidget::closed, &app, &QApplication::quit);
    if (options.quitAfterFirstFrame) {
        caller.window().setFirstFrameDrawn([&] {
            // The captures by reference are fine because sinceStart and app live until main
            // returns, after exec.
            std::printf("first frame after %.1f ms\n", static_cast<double>(sinceStart.nsecsElapsed()) / 1e6);
            std::fflush(stdout);
            // The quit is queued rather than called, so it runs after the paint that drew the
            // first frame has returned.
            QTimer::singleShot(0, &app, &QApplication::quit);
        });
    }
    // placement lives until exec returns, so the window's close still reaches its filter and
    // stores the state. restore runs before caller.start().
    banko::WindowPlacement placement(caller.window(), windowStore);
    placement.restore(options.fullScreen);
    caller.start();
    return QApplication::exec();
}
