// Plays sound clips through one Qt Multimedia output stream kept for the program's life.
#include "platform/qt/QtAudioPlayer.h"

#include <QAudioDevice>
#include <QMediaDevices>

namespace banko {

QtAudioPlayer::QtAudioPlayer(Log& log, int sampleRate) : log_(log), sampleRate_(sampleRate) {
    hasOutput_ = !QMediaDevices::defaultAudioOutput().isNull();
    if (!hasOutput_) {
        log_.line("No audio output device: speech and sounds are silent");
        return;
    }
    open();
}

QtAudioPlayer::~QtAudioPlayer() {
    if (sink_) {
        sink_->disconnect(&context_);
        sink_->stop();
    }
}

void QtAudioPlayer::open() {
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    QAudioFormat format;
    format.setSampleRate(sampleRate_);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    if (device.isNull() || !device.isFormatSupported(format)) {
        if (!warnedFailure_) log_.line("The audio output cannot play 16-bit mono; speech and sounds are silent");
        warnedFailure_ = true;
        return;
    }
    const qint64 bufferBytes = format.bytesForDuration(bufferMs * 1000);
    // Silence before a clip that wakes the stream: a stream that ran dry restarts a few
    // milliseconds behind the output's play position, and what falls behind it is skipped;
    // the lead-in takes that loss instead of the clip's start. Silence after the last clip:
    // the whole buffer's worth and as much again, so that the clip's tail has been played,
    // not just handed over, when the stream runs dry.
    feed_ = std::make_unique<ClipFeed>(sampleRate_, format.bytesForDuration(leadInMs * 1000), 2 * bufferBytes);
    sink_ = std::make_unique<QAudioSink>(device, format);
    sink_->setBufferSize(bufferBytes);
    QObject::connect(sink_.get(), &QAudioSink::stateChanged, &context_,
                     [this](QAudio::State state) { onStateChanged(state); });
    sink_->start(feed_.get());
    if (sink_ && sink_->error() != QAudio::NoError) onStateChanged(QAudio::StoppedState);
}

void QtAudioPlayer::play(PcmClip clip) {
    if (!hasOutput_ || clip.samples.empty()) return;
    QMetaObject::invokeMethod(
        &context_, [this, clip = std::move(clip)] { enqueue(clip); }, Qt::QueuedConnection);
}

void QtAudioPlayer::enqueue(const PcmClip& clip) {
    if (!sink_) open();
    if (sink_) feed_->append(clip);
}

void QtAudioPlayer::onStateChanged(QAudio::State state) {
    // Idle only means the feed is empty for now; a stop with an error means the output failed.
    if (state != QAudio::StoppedState || !sink_ || sink_->error() == QAudio::NoError) return;
    if (!warnedFailure_) log_.line("The audio output failed; it is opened again for the next sound");
    warnedFailure_ = true;
    sink_->disconnect(&context_);
    sink_.release()->deleteLater();  // may be inside its own signal
    feed_.release()->deleteLater();  // read by the sink until it goes
}

}  // namespace banko
