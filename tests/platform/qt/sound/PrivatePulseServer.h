// A private PulseAudio server with one null sink, and a recorder of what reaches that sink.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <vector>

namespace banko::test {

// Starts Debian's `pulseaudio` on a socket in a fresh temporary folder, with its own home,
// runtime and state folders there, so that it runs the same as root (in CI) and as a normal
// user, and touches nothing of the user's own sound setup. Its only sink, `sinkName`, plays
// into nothing; its monitor source hears everything played. The constructor points this
// process's PulseAudio clients (Qt Multimedia among them) at the server through PULSE_SERVER
// (and its cookie and runtime folder), so make it before the first audio device is looked up. Destroying it stops the
// server.
class PrivatePulseServer {
public:
    static constexpr const char* sinkName = "banko_sink";

    PrivatePulseServer();
    ~PrivatePulseServer();
    PrivatePulseServer(const PrivatePulseServer&) = delete;
    PrivatePulseServer& operator=(const PrivatePulseServer&) = delete;

    // Whether `pulseaudio`, `pactl` and `parec` are installed at all.
    static bool toolsInstalled();
    // Empty when the server is up; otherwise what went wrong.
    const QString& error() const { return error_; }
    // "unix:<socket>", as PULSE_SERVER takes it.
    QString address() const;
    // The index of each stream now playing into the sink (`pactl list sink-inputs`).
    std::vector<int> playingStreams() const;
    // The sink's latency as the server now runs it, in milliseconds; -1 if not known.
    double configuredSinkLatencyMs() const;

private:
    QString run(const QString& program, const QStringList& arguments) const;

    QTemporaryDir dir_;
    QProcess server_;
    QString error_;
};

// Records the sink's monitor with `parec` as interleaved 16-bit samples, from `start` on.
// With `latencyMs` 0 the recording asks nothing of the sink's latency, but parec then holds up
// to a few seconds unsent, lost when it stops: record that long past the last sound. Needs the
// Qt event loop to run while it records (the samples are read as they come).
class MonitorRecorder {
public:
    MonitorRecorder(const PrivatePulseServer& server, int sampleRate, int channels, int latencyMs = 10);
    ~MonitorRecorder();

    // Starts `parec` and waits until the first samples arrive; false if they do not.
    bool start();
    // Stops `parec` and returns everything recorded.
    std::vector<int16_t> stop();

    int sampleRate() const { return sampleRate_; }
    int channels() const { return channels_; }

private:
    const PrivatePulseServer& server_;
    int sampleRate_;
    int channels_;
    int latencyMs_;
    QProcess parec_;
    QByteArray bytes_;
};

}  // namespace banko::test
