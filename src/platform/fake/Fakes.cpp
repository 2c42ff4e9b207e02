// The fakes' recording, scripting and failing, and the calendar arithmetic of the fake clock.
#include "platform/fake/Fakes.h"

namespace banko {

namespace {

// Splits seconds into whole days and seconds of the day with floor division, so times before the
// epoch stay in range: for total = -1, days is 0 and secs is -1, which becomes secs = 86399 and
// days = -1, the day before at 23:59:59.
LocalDateTime fromEpochSeconds(int64_t total) {
    int64_t days = total / 86400;
    int64_t secs = total % 86400;
    if (secs < 0) {
        secs += 86400;
        --days;
    }
    // Howard Hinnant's civil_from_days.
    const int64_t z = days + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int64_t d = doy - (153 * mp + 2) / 5 + 1;
    const int64_t m = mp < 10 ? mp + 3 : mp - 9;
    const int64_t y = yoe + era * 400 + (m <= 2 ? 1 : 0);
    return {static_cast<int>(y),
            static_cast<int>(m),
            static_cast<int>(d),
            static_cast<int>(secs / 3600),
            static_cast<int>(secs / 60 % 60),
            static_cast<int>(secs % 60)};
}

}  // namespace

// Stores the three fields as given, with no carry into the date, and leaves the steady clock
// alone.
void FakeClock::setTimeOfDay(int hour, int minute, int second) {
    current.hour = hour;
    current.minute = minute;
    current.second = second;
}

// The wall clock moves first and the steady clock by the same count, so both advance together.
void FakeClock::advance(int64_t seconds) {
    stepWallClock(seconds);
    steady += seconds;
}

// Turns the current date and time into one count of seconds, adds the step and rebuilds the fields
// from the total, so 23:59:50 stepped by 20 lands on the next day at 00:00:10.
void FakeClock::stepWallClock(int64_t seconds) {
    const int64_t now = current.daysSinceEpoch() * 86400 + current.hour * 3600 + current.minute * 60 + current.second;
    current = fromEpochSeconds(now + seconds);
}

// The bound is recorded even when the script is empty. The scripted value is returned as it is,
// whatever the bound.
uint32_t ScriptedRandom::uniformBelow(uint32_t bound) {
    boundsAsked.push_back(bound);
    if (indices.empty()) return 0;
    const uint32_t value = indices.front();
    indices.pop_front();
    return value;
}

// Like uniformBelow: the range is always recorded, and `low` is the answer once the script is used
// up.
int64_t ScriptedRandom::uniformInRange(int64_t low, int64_t high) {
    rangesAsked.emplace_back(low, high);
    if (rangeValues.empty()) return low;
    const int64_t value = rangeValues.front();
    rangeValues.pop_front();
    return value;
}

// The state moves on by a constant on each call, and the sum is mixed by two xor-shift-multiply
// rounds and a final xor-shift; unsigned wraparound makes the sequence depend only on the seed.
uint64_t SeededRandom::nextWord() {
    uint64_t z = (state += 0x9e3779b97f4a7c15);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9;
    z = (z ^ (z >> 27)) * 0x94d049bb133111eb;
    return z ^ (z >> 31);
}

StoredValue FakeSettingsStore::read(const std::string& key) {
    auto it = values.find(key);
    return it == values.end() ? StoredValue::missing() : it->second;
}

// The key is recorded before the failure check, so `writes` lists failed attempts too, while
// `values` stays as it was.
bool FakeSettingsStore::writeText(const std::string& key, const std::string& text) {
    writes.push_back(key);
    if (failWrites) return false;
    values[key] = StoredValue::ofText(text);
    return true;
}

bool FakeSettingsStore::writeInts(const std::string& key, const std::vector<int64_t>& ints) {
    writes.push_back(key);
    if (failWrites) return false;
    values[key] = StoredValue::ofInts(ints);
    return true;
}

// Records the keys of this one-step write, then leaves the writing itself to the base class's
// version.
bool FakeSettingsStore::writeIntsTogether(const IntEntries& entries) {
    std::vector<std::string> keys;
    for (const auto& entry : entries) keys.push_back(entry.first);
    together.push_back(keys);
    return SettingsStore::writeIntsTogether(entries);
}

// Work posted while draining goes to the back of the queue and runs in this same call; an empty
// function is skipped but still counted. Two posts, the first of which posts a third, return 3.
int FakeMainQueue::drain() {
    int ran = 0;
    while (!pending.empty()) {
        auto work = std::move(pending.front());
        pending.pop_front();
        if (work) work();
        ++ran;
    }
    return ran;
}

// Only stored: the completion runs when the test calls respond and then drains the main queue.
void FakeHttpClient::send(HttpRequest request, HttpCompletion completion) {
    exchanges.push_back({std::move(request), std::move(completion), false});
}

// `at` throws for an index past the last request; a second answer to the same request is ignored.
// The completion is copied into the posted work rather than referenced, because a later send may
// reallocate `exchanges`.
void FakeHttpClient::respond(size_t index, HttpResult result) {
    Exchange& exchange = exchanges.at(index);
    if (exchange.answered) return;
    exchange.answered = true;
    HttpCompletion completion = exchange.completion;
    mainQueue.post([completion, result = std::move(result)] {
        if (completion) completion(result);
    });
}

// Covers only the requests sent so far, and posts their completions in sending order.
void FakeHttpClient::respondAll(const HttpResult& result) {
    for (size_t i = 0; i < exchanges.size(); ++i) {
        if (!exchanges[i].answered) respond(i, result);
    }
}

// Matches the end of the address, so an empty suffix matches every request. The pointers last only
// until the next send.
std::vector<const FakeHttpClient::Exchange*> FakeHttpClient::sentTo(const std::string& suffix) const {
    std::vector<const Exchange*> found;
    for (const auto& exchange : exchanges) {
        const std::string& url = exchange.request.url;
        if (url.size() >= suffix.size() && url.compare(url.size() - suffix.size(), suffix.size(), suffix) == 0) {
            found.push_back(&exchange);
        }
    }
    return found;
}

void FakeTimer::scheduleRepeating(double intervalSeconds, std::function<void()> action) {
    timers.push_back({intervalSeconds, std::move(action)});
}

void FakeTimer::fireAll() {
    const size_t count = timers.size();  // a timer scheduled while firing waits for the next round
    for (size_t i = 0; i < count; ++i) {
        if (timers[i].action) timers[i].action();
    }
}

// Only the most recent alert is searched, and the first action with that title wins. The result is
// true even if that action has no handler, and the alert stays in `presented`.
bool FakeAlertPresenter::tap(const std::string& actionTitle) {
    if (presented.empty()) return false;
    for (const auto& action : presented.back().actions) {
        if (action.title == actionTitle) {
            if (action.handler) action.handler();
            return true;
        }
    }
    return false;
}

bool FakePrintController::canPrint(const std::string& documentPath) {
    checkedPaths.push_back(documentPath);
    return printable;
}

bool FakeBrowser::canOpen(const std::string& url) {
    asked.push_back(url);
    return available;
}

std::optional<std::string> FakeDevice::infoValue(const std::string& key) {
    auto it = info.find(key);
    if (it == info.end()) return std::nullopt;
    return it->second;
}

// The key is name, dot and extension: "Bankoplader" with "pdf" looks up "Bankoplader.pdf".
std::optional<std::string> FakeDevice::resourcePath(const std::string& name, const std::string& extension) {
    auto it = resources.find(name + "." + extension);
    if (it == resources.end()) return std::nullopt;
    return it->second;
}

// The pointers are into this object, so the bundle is usable only while the FakePlatform lives.
Services FakePlatform::services() {
    return Services{.clock = &clock,
                    .random = &random,
                    .defaults = &defaults,
                    .synth = &synth,
                    .sound = &sound,
                    .log = &log,
                    .http = &http,
                    .mainQueue = &mainQueue,
                    .timer = &timer,
                    .alerts = &alerts,
                    .printController = &printController,
                    .browser = &browser,
                    .idleTimer = &idleTimer,
                    .device = &device,
                    .animator = &animator};
}

// The alpha is set at once, as if the animation had already finished; the request is kept for
// tests.
void FakeAnimator::animateAlpha(View& view, double toAlpha, double seconds) {
    animations.push_back({&view, toAlpha, seconds});
    view.alpha = toAlpha;
}

}  // namespace banko
