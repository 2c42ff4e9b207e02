// The audio stream's source: the queued clips back to back, then silence to push them out.
#pragma once

#include <QByteArray>
#include <QIODevice>

#include "platform/qt/Pcm.h"

namespace banko {

// A read-only sequential device for a QAudioSink in pull mode. It hands out the samples of
// the queued clips in order, with `leadInBytes` of silence before a clip that finds it
// empty (the output may skip the first moments of a stream that wakes); when they run out it hands out `paddingBytes`
// of silence, so the last clip's tail passes through the output's buffer and is heard rather than left queued; after
// that it has nothing (read returns 0) until the next clip, and the sink goes quiet without costing anything. Never at
// its end: a new clip wakes the sink through readyRead. REQUIRES: one thread (the sink's) uses it.
class ClipFeed : public QIODevice {
public:
    ClipFeed(int sampleRate, qint64 leadInBytes, qint64 paddingBytes);

    // Queues the clip, in this feed's rate (a clip of another rate is resampled).
    void append(const PcmClip& clip);
    // Drops what is queued, padding included.
    void clear();
    // Whether anything is left to hand out, padding included.
    bool hasPending() const { return pendingBytes() > 0; }

    bool isSequential() const override { return true; }
    bool atEnd() const override { return false; }
    qint64 bytesAvailable() const override { return pendingBytes() + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    qint64 pendingBytes() const { return samples_.size() - readAt_ + paddingLeft_; }

    int sampleRate_;
    qint64 leadInBytes_;
    qint64 paddingBytes_;
    QByteArray samples_;  // 16-bit mono, native order; read from readAt_ on
    qint64 readAt_ = 0;
    qint64 paddingLeft_ = 0;
};

}  // namespace banko
