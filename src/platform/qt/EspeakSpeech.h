// The speech synthesizer: texts spoken one after another, synthesized off the main thread.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/Audio.h"
#include "platform/qt/Pcm.h"

namespace banko {

// `speak` queues the text and returns at once. One worker thread takes the texts in the
// order handed over, synthesizes each and hands the clip to the sink, which plays (or
// writes) the clips in the same order. Destroying it finishes the text being synthesized,
// drops the ones still waiting and joins the worker.
class EspeakSpeech : public Speech {
public:
    // Speaks with espeak-ng in the voice for `languageCode` (see espeakVoiceFor).
    EspeakSpeech(const std::string& languageCode, std::shared_ptr<PcmSink> sink);
    // Speaks with any synthesizer; the seam tests use.
    EspeakSpeech(std::unique_ptr<SpeechSynthesizer> synthesizer, std::shared_ptr<PcmSink> sink);
    ~EspeakSpeech() override;
    EspeakSpeech(const EspeakSpeech&) = delete;
    EspeakSpeech& operator=(const EspeakSpeech&) = delete;

    void speak(const std::string& text) override;

    // Waits until every text handed over has reached the sink; false if `timeout` passed
    // first. For tests and an orderly shut-down; never called on a path that must not block.
    bool waitUntilIdle(std::chrono::milliseconds timeout);

private:
    void run();

    std::unique_ptr<SpeechSynthesizer> synthesizer_;
    std::shared_ptr<PcmSink> sink_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::string> texts_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread worker_;  // last: starts after everything it uses exists
};

}  // namespace banko
