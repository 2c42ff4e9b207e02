// Plays sound clips through Qt Multimedia's default audio output, one after another.
#pragma once

#include <QAudioSink>
#include <QBuffer>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <deque>

#include "platform/Log.h"
#include "platform/qt/Pcm.h"

namespace banko {

// Each clip gets its own QAudioSink on the default output; the next starts when the last
// has drained. Nothing here waits for the device, and a clip that does not finish within
// its length plus two seconds is given up, so a stuck device cannot hold the queue.
// Without an output device the player says so in one log line when made and drops every
// clip. REQUIRES: made and destroyed on the main thread; `play` from any thread.
class QtAudioPlayer : public PcmSink {
public:
    explicit QtAudioPlayer(Log& log);
    ~QtAudioPlayer() override;
    void play(PcmClip clip) override;

    bool hasOutput() const { return hasOutput_; }

private:
    void startNext();
    void finishCurrent();

    Log& log_;
    bool hasOutput_ = false;
    bool warnedFormat_ = false;
    QObject context_;  // main-thread receiver of queued calls and sink signals
    std::deque<PcmClip> queue_;
    QPointer<QAudioSink> sink_;
    QPointer<QBuffer> buffer_;
    QTimer watchdog_;
};

}  // namespace banko
