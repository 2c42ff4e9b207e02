// In-memory fakes of every platform service, for tests: each records what it was asked,
// and the ones that can fail fail on demand. Time passes and queued work runs only when
// the test says so.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/Services.h"
#include "platform/WordRandom.h"

namespace banko {

// Time passes only through `advance`; `set`, `setTimeOfDay` and `stepWallClock` set the wall
// clock alone, as a person or the daylight-saving change does, and leave the steady clock.
class FakeClock : public Clock {
public:
    LocalDateTime now() override { return current; }
    int64_t steadySeconds() override { return steady; }
    void set(const LocalDateTime& t) { current = t; }
    void setTimeOfDay(int hour, int minute, int second);
    // `seconds` pass: both clocks move on, the wall clock across midnight and month ends as a
    // calendar does. REQUIRES: seconds >= 0.
    void advance(int64_t seconds);
    // The wall clock is set forward (or, with a negative count, back) by `seconds`.
    void stepWallClock(int64_t seconds);
    LocalDateTime current{2026, 12, 13, 19, 0, 0};
    int64_t steady = 500000;  // any start will do
};

// Hands out scripted values; when the script runs dry it answers 0 (or `low`).
class ScriptedRandom : public Random {
public:
    uint32_t uniformBelow(uint32_t bound) override;
    int64_t uniformInRange(int64_t low, int64_t high) override;
    std::deque<uint32_t> indices;     // answers of uniformBelow, in order
    std::deque<int64_t> rangeValues;  // answers of uniformInRange, in order
    std::vector<uint32_t> boundsAsked;
    std::vector<std::pair<int64_t, int64_t>> rangesAsked;
};

// The same numbers for the same seed, on every machine and in every build: for tests that run
// one game twice, on two front ends, and compare what each did (SplitMix64).
class SeededRandom : public WordRandom {
public:
    explicit SeededRandom(uint64_t seed) : state(seed) {}

protected:
    uint64_t nextWord() override;

private:
    uint64_t state;
};

class FakeSettingsStore : public SettingsStore {
public:
    StoredValue read(const std::string& key) override;
    bool writeText(const std::string& key, const std::string& text) override;
    bool writeInts(const std::string& key, const std::vector<int64_t>& values) override;
    bool writeIntsTogether(const IntEntries& entries) override;

    void setRaw(const std::string& key, StoredValue value) { values[key] = std::move(value); }
    std::map<std::string, StoredValue> values;
    std::vector<std::string> writes;                 // keys written, in order (failed writes included)
    std::vector<std::vector<std::string>> together;  // the keys of each one-step write
    bool failWrites = false;                         // a failed write changes nothing
};

class FakeSpeech : public Speech {
public:
    void speak(const std::string& text) override { spoken.push_back(text); }
    std::vector<std::string> spoken;
};

class FakeSystemSound : public SystemSound {
public:
    void play(int soundId) override { played.push_back(soundId); }
    std::vector<int> played;
};

class FakeLog : public Log {
public:
    void line(const std::string& text) override { lines.push_back(text); }
    std::vector<std::string> lines;
};

class FakeMainQueue : public MainQueue {
public:
    void post(std::function<void()> work) override { pending.push_back(std::move(work)); }
    // Runs queued work, including work queued meanwhile, until none is left; returns how much ran.
    int drain();
    std::deque<std::function<void()>> pending;
};

// Records every request; the test answers each one, in any order, through the main queue.
class FakeHttpClient : public HttpClient {
public:
    explicit FakeHttpClient(MainQueue& mainQueue) : mainQueue(mainQueue) {}
    void send(HttpRequest request, HttpCompletion completion) override;

    struct Exchange {
        HttpRequest request;
        HttpCompletion completion;
        bool answered = false;
    };
    // Answers request `index` (0-based, in sending order); its completion is posted to the main queue.
    void respond(size_t index, HttpResult result);
    // Answers every unanswered request with the same result.
    void respondAll(const HttpResult& result);
    // Requests sent to an address ending in `suffix`.
    std::vector<const Exchange*> sentTo(const std::string& suffix) const;

    std::vector<Exchange> exchanges;

private:
    MainQueue& mainQueue;
};

class FakeTimer : public RepeatingTimer {
public:
    void scheduleRepeating(double intervalSeconds, std::function<void()> action) override;
    // Fires every scheduled timer once, in scheduling order.
    void fireAll();
    struct Scheduled {
        double interval;
        std::function<void()> action;
    };
    std::vector<Scheduled> timers;
};

class FakeAlertPresenter : public AlertPresenter {
public:
    void present(Alert alert) override { presented.push_back(std::move(alert)); }
    // Taps the action with that title on the last alert; false when there is none.
    bool tap(const std::string& actionTitle);
    std::vector<Alert> presented;
};

class FakePrintController : public PrintController {
public:
    bool canPrint(const std::string& documentPath) override;
    void present(const PrintJob& job) override { presentedJobs.push_back(job); }
    void dismiss() override { ++dismissCount; }
    void closeForCalling() override { ++closedForCallingCount; }
    bool printable = true;
    std::vector<std::string> checkedPaths;
    std::vector<PrintJob> presentedJobs;
    int dismissCount = 0;
    int closedForCallingCount = 0;
};

class FakeBrowser : public Browser {
public:
    bool canOpen(const std::string& url) override;
    void open(const std::string& url) override { opened.push_back(url); }
    bool available = true;
    std::vector<std::string> asked;
    std::vector<std::string> opened;
};

class FakeIdleTimer : public IdleTimer {
public:
    void setIdleTimerDisabled(bool disabled) override { calls.push_back(disabled); }
    std::optional<bool> current() const { return calls.empty() ? std::nullopt : std::optional<bool>(calls.back()); }
    std::vector<bool> calls;
};

class FakeDevice : public Device {
public:
    std::string languageCode() override { return language; }
    Rect screenBounds() override { return bounds; }
    std::optional<std::string> infoValue(const std::string& key) override;
    std::optional<std::string> resourcePath(const std::string& name, const std::string& extension) override;

    std::string language = "da";
    Rect bounds{0, 0, 375, 667};
    std::map<std::string, std::string> info{{"CFBundleShortVersionString", "1.0"}, {"CFBundleVersion", "1"}};
    std::map<std::string, std::string> resources{{"Bankoplader.pdf", "/app/Bankoplader.pdf"}};
};

class FakeAnimator : public Animator {
public:
    void animateAlpha(View& view, double toAlpha, double seconds) override;
    struct Animation {
        View* view;
        double toAlpha;
        double seconds;
    };
    std::vector<Animation> animations;
};

// Every fake, wired together, and the Services bundle of them that the caller's logic takes.
struct FakePlatform {
    // Points at this platform's fakes; a test may then replace one of them.
    Services services();

    FakeClock clock;
    ScriptedRandom random;
    FakeSettingsStore defaults;
    FakeSpeech synth;
    FakeSystemSound sound;
    FakeLog log;
    FakeMainQueue mainQueue;
    FakeHttpClient http{mainQueue};
    FakeTimer timer;
    FakeAlertPresenter alerts;
    FakePrintController printController;
    FakeBrowser browser;
    FakeIdleTimer idleTimer;
    FakeDevice device;
    FakeAnimator animator;
};

}  // namespace banko
