// Plays sound clips through Qt Multimedia's default audio output, one after another.
#include "platform/qt/QtAudioPlayer.h"

#include <QAudioDevice>
#include <QMediaDevices>

namespace banko {

QtAudioPlayer::QtAudioPlayer(Log& log) : log_(log) {
    hasOutput_ = !QMediaDevices::defaultAudioOutput().isNull();
    if (!hasOutput_) log_.line("No audio output device: speech and sounds are silent");
    watchdog_.setSingleShot(true);
    QObject::connect(&watchdog_, &QTimer::timeout, &context_, [this] { finishCurrent(); });
}

QtAudioPlayer::~QtAudioPlayer() {
    if (sink_) {
        sink_->disconnect();
        sink_->stop();
        delete sink_;
    }
    delete buffer_;
}

void QtAudioPlayer::play(PcmClip clip) {
    if (!hasOutput_ || clip.samples.empty()) return;
    QMetaObject::invokeMethod(
        &context_,
        [this, clip = std::move(clip)]() mutable {
            queue_.push_back(std::move(clip));
            if (!sink_) startNext();
        },
        Qt::QueuedConnection);
}

void QtAudioPlayer::startNext() {
    while (!sink_ && !queue_.empty()) {
        PcmClip clip = std::move(queue_.front());
        queue_.pop_front();

        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (device.isNull()) continue;  // the device went away; drop rather than wait
        QAudioFormat format;
        format.setSampleRate(clip.sampleRate);
        format.setChannelCount(1);
        format.setSampleFormat(QAudioFormat::Int16);
        if (!device.isFormatSupported(format)) {
            if (!warnedFormat_) log_.line("The audio output cannot play 16-bit mono; a sound was dropped");
            warnedFormat_ = true;
            continue;
        }

        buffer_ = new QBuffer(&context_);
        buffer_->setData(reinterpret_cast<const char*>(clip.samples.data()),
                         static_cast<qsizetype>(clip.samples.size() * sizeof(int16_t)));
        buffer_->open(QIODevice::ReadOnly);
        sink_ = new QAudioSink(device, format, &context_);
        QObject::connect(sink_, &QAudioSink::stateChanged, &context_, [this](QAudio::State state) {
            // Idle: the buffer has drained. Stopped with an error: the device failed.
            if (state == QAudio::IdleState ||
                (state == QAudio::StoppedState && sink_ && sink_->error() != QAudio::NoError)) {
                finishCurrent();
            }
        });
        const qint64 clipMs = static_cast<qint64>(clip.samples.size()) * 1000 / clip.sampleRate;
        watchdog_.start(static_cast<int>(clipMs + 2000));
        sink_->start(buffer_);
        if (sink_ && sink_->error() != QAudio::NoError) finishCurrent();
    }
}

void QtAudioPlayer::finishCurrent() {
    watchdog_.stop();
    if (sink_) {
        sink_->disconnect(&context_);
        sink_->stop();
        sink_->deleteLater();  // may be inside its own signal
        sink_ = nullptr;
    }
    if (buffer_) {
        buffer_->deleteLater();
        buffer_ = nullptr;
    }
    // Start the next clip from the event loop, not from inside the sink's signal.
    QMetaObject::invokeMethod(&context_, [this] { startNext(); }, Qt::QueuedConnection);
}

}  // namespace banko
