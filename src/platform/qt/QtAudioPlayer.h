// Plays sound clips through one Qt Multimedia output stream kept for the program's life.
#pragma once

#include <QAudioSink>
#include <QObject>
#include <memory>

#include "platform/Log.h"
#include "platform/qt/ClipFeed.h"
#include "platform/qt/Pcm.h"

namespace banko {

// Opens one QAudioSink on the default output when made (16-bit mono at `sampleRate`) and
// keeps it: clips are fed into it one after another, each played out in full, and nothing
// is opened per clip. Between clips the stream has nothing to play and costs nothing. Its
// buffer is kept short, so a clip is heard within a tenth of a second or so of `play`.
// Without an output device the player says so in one log line when made and drops every
// clip; an output that fails later is said once and opened again for the next clip.
// REQUIRES: made and destroyed on the main thread, with a Qt event loop; `play` from any
// thread.
class QtAudioPlayer : public PcmSink {
public:
    static constexpr int bufferMs = 100;
    static constexpr int leadInMs = 30;

    explicit QtAudioPlayer(Log& log, int sampleRate = PcmClip{}.sampleRate);
    ~QtAudioPlayer() override;
    QtAudioPlayer(const QtAudioPlayer&) = delete;
    QtAudioPlayer& operator=(const QtAudioPlayer&) = delete;

    void play(PcmClip clip) override;

    bool hasOutput() const { return hasOutput_; }
    // Whether the stream is open now. Main thread.
    bool streamOpen() const { return sink_ != nullptr; }

private:
    void open();
    void enqueue(const PcmClip& clip);
    void onStateChanged(QAudio::State state);

    Log& log_;
    int sampleRate_;
    bool hasOutput_ = false;
    bool warnedFailure_ = false;
    QObject context_;  // main-thread receiver of queued calls and sink signals
    std::unique_ptr<ClipFeed> feed_;
    std::unique_ptr<QAudioSink> sink_;  // after feed_: it reads the feed until it goes
};

}  // namespace banko
