// A private PulseAudio server with one null sink, and a recorder of what reaches that sink.
#include "PrivatePulseServer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QThread>

#include "../QtTestSupport.h"

namespace banko::test {
namespace {

// One limit, 15 s, bounds each wait here: the server process starting, the server answering `pactl
// info`, `parec` starting and `parec`'s first samples arriving.
constexpr int startLimitMs = 15000;

}  // namespace

// Looks each tool up on the PATH and answers false at the first one that is not found, so one
// missing tool is enough.
bool PrivatePulseServer::toolsInstalled() {
    for (const char* tool : {"pulseaudio", "pactl", "parec"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) return false;
    }
    return true;
}

// QTemporaryDir replaces the XXXXXX with a fresh name. Each failure below sets error_ and returns
// at once, so error() stays non-empty and the later steps never run.
PrivatePulseServer::PrivatePulseServer() : dir_(QDir::tempPath() + "/banko-pulse-XXXXXX") {
    if (!dir_.isValid()) {
        error_ = "no temporary folder";
        return;
    }
    const QString root = dir_.path();
    for (const char* sub : {"home", "runtime", "state", "config"}) QDir(root).mkpath(QString::fromLatin1(sub));
    // The runtime folder is made readable, writable and enterable by its owner alone, as a runtime
    // folder is kept.
    QFile::setPermissions(root + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // The sink runs at the rate and width of an ordinary sound card; clients are resampled.
    QFile script(root + "/server.pa");
    if (!script.open(QIODevice::WriteOnly)) {
        error_ = "cannot write the server's script";
        return;
    }
    // %1 names the sink twice, in its module and as the default. %2 puts the socket at
    // <folder>/native, the path address() gives. auth-anonymous=1 lets the clients connect without
    // the server's cookie.
    script.write(QStringLiteral("load-module module-null-sink sink_name=%1 rate=44100 channels=2\n"
                                "set-default-sink %1\n"
                                "load-module module-native-protocol-unix socket=%2/native auth-anonymous=1\n")
                     .arg(QString::fromLatin1(sinkName), root)
                     .toUtf8());
    // Closing flushes the script to disk before pulseaudio is started and reads it with -F.
    script.close();

    // Everything the server reads or writes stays in the folder. As root it warns that it is
    // not meant to run so, and runs.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", root + "/home");
    env.insert("XDG_RUNTIME_DIR", root + "/runtime");
    env.insert("XDG_CONFIG_HOME", root + "/config");
    env.insert("PULSE_RUNTIME_PATH", root + "/runtime");
    env.insert("PULSE_STATE_PATH", root + "/state");
    // An inherited PULSE_SERVER would point this server's own environment at some other server.
    env.remove("PULSE_SERVER");
    server_.setProcessEnvironment(env);
    // The server's error log goes to this process's stderr, so it shows with the test output; its
    // stdout is thrown away.
    server_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server_.setStandardOutputFile(QProcess::nullDevice());
    // -n skips the default script, so the sink in server.pa is the only one. The server stays a
    // child process that QProcess can stop, and it never exits for lack of clients.
    server_.start("pulseaudio", {"-n", "-F", root + "/server.pa", "--daemonize=no", "--exit-idle-time=-1",
                                 "--use-pid-file=no", "--disable-shm=yes", "--realtime=no", "--high-priority=no",
                                 "--log-level=error", "--log-target=stderr"});
    // Started only means the process was launched, not that the socket takes connections; the
    // pactl loop below waits for that.
    if (!server_.waitForStarted(startLimitMs)) {
        error_ = "pulseaudio did not start: " + server_.errorString();
        return;
    }
    // These variables are set in this process, so audio clients made after this point use the
    // private server. Tools started later inherit them too.
    qputenv("PULSE_SERVER", address().toUtf8());
    // The clients' cookie and runtime folder too, which they would otherwise make in the
    // user's home.
    qputenv("PULSE_COOKIE", (root + "/client-cookie").toUtf8());
    qputenv("PULSE_RUNTIME_PATH", (root + "/runtime").toUtf8());
    // Polls `pactl info` every 20 ms until it exits with status 0. The loop gives up when the 15 s
    // run out, or at once if the server has exited, for example because a line of its script
    // failed.
    QDeadlineTimer deadline(startLimitMs);
    while (run("pactl", {"info"}).isNull()) {
        if (deadline.hasExpired() || server_.state() != QProcess::Running) {
            error_ = "pulseaudio did not come up on " + address();
            return;
        }
        QThread::msleep(20);
    }
}

PrivatePulseServer::~PrivatePulseServer() {
    // A server that never started, because the folder or the script failed, is NotRunning and
    // needs no stopping.
    if (server_.state() == QProcess::NotRunning) return;
    server_.terminate();
    // The server gets 5 s to exit after terminate; after that it is killed, and that too is waited
    // on for up to 5 s.
    if (!server_.waitForFinished(5000)) {
        server_.kill();
        server_.waitForFinished(5000);
    }
}

QString PrivatePulseServer::address() const { return "unix:" + dir_.path() + "/native"; }

// A null string means the tool ran past 10 s, crashed or exited nonzero. The constructor's wait
// loop depends on that.
QString PrivatePulseServer::run(const QString& program, const QStringList& arguments) const {
    QProcess tool;
    // The --server argument comes first, so the tool talks to this server whatever the environment
    // holds.
    tool.start(program, QStringList{"--server=" + address()} + arguments);
    if (!tool.waitForFinished(10000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0) return {};
    return QString::fromUtf8(tool.readAllStandardOutput());
}

std::vector<int> PrivatePulseServer::playingStreams() const {
    std::vector<int> streams;
    const QString listing = run("pactl", {"list", "short", "sink-inputs"});
    // `pactl list short sink-inputs` prints one tab-separated line per stream, with the index
    // first. A failed run gives a null listing, which splits into nothing, so it reads the same as
    // no streams playing.
    for (const QString& line : listing.split('\n', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int index = line.section('\t', 0, 0).toInt(&ok);
        if (ok) streams.push_back(index);
    }
    return streams;
}

// 11 is the length of "configured ". For "configured 10000 usec", the text after it is "10000
// usec", its first word is 10000, and the answer is 10.0 ms. Only one sink is loaded, so the first
// line that parses is that sink's.
double PrivatePulseServer::configuredSinkLatencyMs() const {
    // "Latency: 9580 usec, configured 10000 usec"
    for (const QString& line : run("pactl", {"list", "sinks"}).split('\n')) {
        const qsizetype at = line.indexOf("configured ");
        if (!line.trimmed().startsWith("Latency:") || at < 0) continue;
        bool ok = false;
        const double usec = line.mid(at + 11).section(' ', 0, 0).toDouble(&ok);
        if (ok) return usec / 1000.0;
    }
    // The answer is -1 when pactl fails or no Latency line carries a configured value.
    return -1;
}

// The recorder keeps a reference, so the server must outlive it. The slot appends each chunk of
// parec's output to bytes_ as it is announced.
MonitorRecorder::MonitorRecorder(const PrivatePulseServer& server, int sampleRate, int channels, int latencyMs)
    : server_(server), sampleRate_(sampleRate), channels_(channels), latencyMs_(latencyMs) {
    QObject::connect(&parec_, &QProcess::readyReadStandardOutput, [this] { bytes_ += parec_.readAllStandardOutput(); });
}

MonitorRecorder::~MonitorRecorder() {
    // The samples returned by stop are dropped here.
    if (parec_.state() != QProcess::NotRunning) stop();
}

bool MonitorRecorder::start() {
    // Clearing first means each start begins a recording of its own; s16le is the layout that stop
    // decodes.
    bytes_.clear();
    QStringList arguments{"--server=" + server_.address(),
                          "--device=" + QString::fromLatin1(PrivatePulseServer::sinkName) + ".monitor",
                          "--raw",
                          "--format=s16le",
                          "--rate=" + QString::number(sampleRate_),
                          "--channels=" + QString::number(channels_)};
    // With 0 or less, no latency is asked for.
    if (latencyMs_ > 0) arguments << "--latency-msec=" + QString::number(latencyMs_);
    parec_.start("parec", arguments);
    if (!parec_.waitForStarted(startLimitMs)) return false;
    // Waits at most startLimitMs for the first bytes or for parec to exit; start succeeds only if
    // some bytes came.
    spinUntil([this] { return !bytes_.isEmpty() || parec_.state() != QProcess::Running; }, startLimitMs);
    return !bytes_.isEmpty();
}

std::vector<int16_t> MonitorRecorder::stop() {
    parec_.terminate();
    if (!parec_.waitForFinished(5000)) {
        parec_.kill();
        parec_.waitForFinished(5000);
    }
    // Output still waiting after parec ends has not passed through the slot, so it is read here.
    bytes_ += parec_.readAllStandardOutput();
    // An odd last byte is dropped, because the size is halved with rounding down.
    std::vector<int16_t> samples(static_cast<size_t>(bytes_.size() / 2));
    for (size_t i = 0; i < samples.size(); ++i) {
        const auto lo = static_cast<uint8_t>(bytes_[static_cast<qsizetype>(2 * i)]);
        const auto hi = static_cast<uint8_t>(bytes_[static_cast<qsizetype>(2 * i + 1)]);
        // The pairs are little-endian, low byte first. 0x34 0x12 gives 0x1234, which is 4660. 0xFF
        // 0xFF gives 0xFFFF, and the cast through uint16_t makes that -1.
        samples[i] = static_cast<int16_t>(static_cast<uint16_t>(lo | (hi << 8)));
    }
    return samples;
}

}  // namespace banko::test
