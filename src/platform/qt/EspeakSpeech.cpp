// The speech synthesizer: texts spoken one after another, synthesized off the main thread.
#include "platform/qt/EspeakSpeech.h"

#include "platform/qt/EspeakSynthesizer.h"

namespace banko {

EspeakSpeech::EspeakSpeech(const std::string& languageCode, std::shared_ptr<PcmSink> sink)
    : EspeakSpeech(std::make_unique<EspeakSynthesizer>(espeakVoiceFor(languageCode)), std::move(sink)) {}

// worker_ is the last member, so the thread starts only after the queue, lock and sink exist.
EspeakSpeech::EspeakSpeech(std::unique_ptr<SpeechSynthesizer> synthesizer, std::shared_ptr<PcmSink> sink)
    : synthesizer_(std::move(synthesizer)), sink_(std::move(sink)), worker_([this] { run(); }) {}

// Clearing the queue under the lock means the worker stops after its current text. Joining waits
// for that text to reach the sink.
EspeakSpeech::~EspeakSpeech() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
        texts_.clear();
    }
    wake_.notify_all();
    worker_.join();
}

void EspeakSpeech::speak(const std::string& text) {
    {
        const std::lock_guard lock(mutex_);
        texts_.push_back(text);
    }
    wake_.notify_one();
}

// The predicate also checks busy_, because a text that has been taken off the queue is still being
// synthesized.
bool EspeakSpeech::waitUntilIdle(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    return idle_.wait_for(lock, timeout, [this] { return texts_.empty() && !busy_; });
}

void EspeakSpeech::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        // stopping_ is checked before the queue, so texts still waiting are dropped at shut-down.
        wake_.wait(lock, [this] { return stopping_ || !texts_.empty(); });
        if (stopping_) break;
        const std::string text = std::move(texts_.front());
        texts_.pop_front();
        busy_ = true;
        // The lock is released during synthesis and playback, so speak can queue more text
        // meanwhile. An empty clip, such as one from a failed synthesis, is skipped.
        lock.unlock();
        PcmClip clip = synthesizer_->synthesize(text);
        if (!clip.samples.empty()) sink_->play(std::move(clip));
        lock.lock();
        busy_ = false;
        idle_.notify_all();
    }
    busy_ = false;
    idle_.notify_all();
}

}  // namespace banko
