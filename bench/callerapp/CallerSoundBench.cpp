// How soon the hall hears the caller: the delay from a press or a draw to the first sound of
// its announcement, through a private PulseAudio sink, against a reference beep.
//
// The whole caller runs in this process with its real speech and sound (espeak-ng, the Qt
// audio player) on a private PulseAudio server; its clock and timer are fakes, so that the
// moment of a draw is the moment this program fires the tick. At each measured moment, just
// before the press or the tick, `paplay` starts a short beep on the left channel only of the
// same sink, whose monitor is recorded; neither asks the sink for a latency of its own. The
// caller's mono sound is alike in both channels, so the left minus the right is the beep
// alone and the right is the caller alone: each delay is the onset of the caller's sound
// after the onset of its beep. The beep's own start-up (a new client and stream) is inside
// the zero, so the figures are a little early if anything.
#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "PrivatePulseServer.h"
#include "SoundAnalysis.h"
#include "caller/qt/CallerApp.h"
#include "platform/fake/Fakes.h"
#include "platform/qt/EspeakSpeech.h"
#include "platform/qt/JsonSettingsStore.h"
#include "platform/qt/QtAudioPlayer.h"
#include "platform/qt/QtDevice.h"
#include "platform/qt/QtHttpClient.h"
#include "platform/qt/QtMainQueue.h"
#include "platform/qt/QtRandom.h"
#include "platform/qt/QtSystemSound.h"
#include "platform/qt/WavFileSink.h"

namespace banko {
namespace {

constexpr int recordRate = 22050;
constexpr int rounds = 5;
constexpr double goalSeconds = 0.3;

void wait(int ms) { QTest::qWait(ms); }

// The reference: a 100 ms 1 kHz tone, played on the left channel only.
class Beeper {
public:
    Beeper(const test::PrivatePulseServer& server, const QString& folder) : server_(server) {
        PcmClip beep;
        beep.sampleRate = recordRate;
        for (int i = 0; i < recordRate / 10; ++i) {
            beep.samples.push_back(static_cast<int16_t>(12000 * std::sin(2 * 3.14159265358979 * 1000.0 * i / recordRate)));
        }
        path_ = folder + "/beep.wav";
        ok_ = writeWavFile(path_.toStdString(), beep);
    }
    bool ok() const { return ok_; }
    void beep() {
        players_.push_back(std::make_unique<QProcess>());
        players_.back()->start("paplay", {"--server=" + server_.address(), "--device=" + QString(test::PrivatePulseServer::sinkName),
                                          "--channel-map=front-left", path_});
    }
    ~Beeper() {
        for (auto& p : players_) p->waitForFinished(5000);
    }

private:
    const test::PrivatePulseServer& server_;
    QString path_;
    bool ok_ = false;
    std::vector<std::unique_ptr<QProcess>> players_;
};

struct Machine {
    FakeClock clock;
    QtRandom random;
    JsonSettingsStore defaults;
    FakeLog log;
    QtHttpClient http;
    QtMainQueue mainQueue;
    FakeTimer timer;
    FakeBrowser browser;
    FakeIdleTimer idleTimer;
    QtDevice device{DeviceInfo{Rect{0, 0, 375, 667}, "bench", "0", {}}};
    std::shared_ptr<QtAudioPlayer> audio = std::make_shared<QtAudioPlayer>(log);
    EspeakSpeech speech{"da", audio};
    QtSystemSound sound{audio};
};

QPoint centreOf(ViewController& vc, int tag) {
    View* view = vc.rootView().viewWithTag(tag);
    if (!view) return {};
    QPointF at(view->frame.width / 2, view->frame.height / 2);
    for (View* v = view; v && v->superview(); v = v->superview()) at += QPointF(v->frame.x, v->frame.y);
    return at.toPoint();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

int run() {
    if (!test::PrivatePulseServer::toolsInstalled()) {
        std::fprintf(stderr, "needs pulseaudio and pulseaudio-utils (scripts/install-deps.sh)\n");
        return 1;
    }
    test::PrivatePulseServer server;
    if (!server.error().isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(server.error()));
        return 1;
    }
    QTemporaryDir scratch;
    qputenv("XDG_CONFIG_HOME", (scratch.path() + "/config").toUtf8());  // a fresh game, not the user's
    Beeper beeper(server, scratch.path());

    Machine m;
    if (!m.audio->streamOpen()) {
        std::fprintf(stderr, "the caller's audio stream did not open on the private server\n");
        return 1;
    }
    CallerApp app(Services{.clock = &m.clock,
                           .random = &m.random,
                           .defaults = &m.defaults,
                           .synth = &m.speech,
                           .sound = &m.sound,
                           .log = &m.log,
                           .http = &m.http,
                           .mainQueue = &m.mainQueue,
                           .timer = &m.timer,
                           .browser = &m.browser,
                           .idleTimer = &m.idleTimer,
                           .device = &m.device},
                  ServerConfig{"http://127.0.0.1:1", "http://127.0.0.1:1", "bench"}, QSize(375, 667));
    app.start();
    if (!QTest::qWaitForWindowExposed(&app.window()) || m.timer.timers.size() != 1) {
        std::fprintf(stderr, "the caller's window did not come up\n");
        return 1;
    }
    const auto press = [&](tag::ButtonTag tag) {
        QTest::mouseClick(&app.window(), Qt::LeftButton, {}, centreOf(app.controller(), tag));
    };
    const auto draw = [&] {
        m.clock.advance(20);
        m.timer.fireAll();
    };

    // Neither the recording nor the beep asks for a latency of its own: the sink runs at what
    // the caller's stream asks for, as it would on a sound card.
    test::MonitorRecorder recorder(server, recordRate, 2, 0);
    if (!beeper.ok() || !recorder.start()) {
        std::fprintf(stderr, "could not record the private sink\n");
        return 1;
    }
    // What was measured, in order: each is a beep followed by the caller's sound.
    std::vector<std::string> events;
    const auto measured = [&](const std::string& what, const std::function<void()>& act, int thenMs) {
        beeper.beep();
        act();
        events.push_back(what);
        wait(thenMs);
    };
    wait(1000);
    const double sinkLatencyMs = server.configuredSinkLatencyMs();
    for (int i = 0; i < rounds; ++i) {
        measured("start press to \"Spillet er i gang\"", [&] { press(tag::startPause); }, 2500);
        measured("draw to its number spoken", draw, 3500);
        press(tag::startPause);  // pause, not measured
        wait(2000);
    }
    press(tag::speech);  // speech off: "Jeg tier stille"
    wait(2500);
    press(tag::startPause);  // the start clicks
    wait(1500);
    for (int i = 0; i < rounds; ++i) measured("draw to its click (speech off)", draw, 1500);
    wait(4000);  // parec's unsent part is lost when it stops
    const std::vector<int16_t> recording = recorder.stop();

    const auto left = test::channelOf(recording, 2, 0);
    const auto right = test::channelOf(recording, 2, 1);
    const auto beeps = test::burstStarts(test::difference(left, right), recordRate, 0.5);
    const auto sounds = test::burstStarts(right, recordRate, 0.3);
    if (beeps.size() != events.size()) {
        std::fprintf(stderr, "heard %zu reference beeps for %zu events, at", beeps.size(), events.size());
        for (double b : beeps) std::fprintf(stderr, " %.2f", b);
        std::fprintf(stderr, " s\n");
        return 1;
    }
    std::map<std::string, std::vector<double>> delays;
    std::vector<std::string> order;
    for (size_t i = 0; i < events.size(); ++i) {
        // The caller's first onset from shortly before its beep on (it may beat the beep).
        const auto first = std::find_if(sounds.begin(), sounds.end(), [&](double s) { return s >= beeps[i] - 0.2; });
        if (first == sounds.end() || *first > beeps[i] + 2.0) {
            std::fprintf(stderr, "no sound after the beep of \"%s\"\n", events[i].c_str());
            return 1;
        }
        if (delays[events[i]].empty()) order.push_back(events[i]);
        delays[events[i]].push_back(*first - beeps[i]);
    }
    std::printf("Delay to the first sound, against a reference beep through the same sink (goal <= %.1f s):\n", goalSeconds);
    for (const std::string& what : order) {
        const auto& d = delays[what];
        std::printf("  %-40s median %.3f s, max %.3f s over %zu (", what.c_str(), median(d), *std::max_element(d.begin(), d.end()), d.size());
        for (size_t i = 0; i < d.size(); ++i) std::printf("%s%.3f", i ? " " : "", d[i]);
        std::printf(")\n");
    }
    std::printf("Not in these figures, since the beep shares it: the sink's own latency, %.0f ms as the caller's stream\n"
                "(%d ms buffer) asks for it.\n", sinkLatencyMs, QtAudioPlayer::bufferMs);
    return 0;
}

}  // namespace
}  // namespace banko

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return banko::run();
}
