// The browser tests' page: the test moves the clock and fires the one-second timer
// (bankoTestAdvance), and the random numbers come from the seed the test gives the page
// (window.bankoTestSeed) with the generator the desktop's tests use, so that one seed makes the
// same game on both front ends.
#include <emscripten.h>

#include <memory>

#include "caller/web/TestHooks.h"
#include "platform/fake/Fakes.h"

namespace {

std::unique_ptr<banko::FakeClock> testClock;
std::unique_ptr<banko::SeededRandom> testRandom;
std::unique_ptr<banko::FakeTimer> testTimer;

EM_JS(double, bankoTestSeed, (), { return Number(globalThis.bankoTestSeed || 1); });

}  // namespace

namespace banko {

void adjustServicesForTests(Services& services) {
    testClock = std::make_unique<FakeClock>();
    testRandom = std::make_unique<SeededRandom>(static_cast<uint64_t>(bankoTestSeed()));
    testTimer = std::make_unique<FakeTimer>();
    services.clock = testClock.get();
    services.random = testRandom.get();
    services.timer = testTimer.get();
}

}  // namespace banko

// `seconds` pass on the caller's clocks, then the one-second timer fires once.
extern "C" EMSCRIPTEN_KEEPALIVE void bankoTestAdvance(int seconds) {
    if (!testClock) return;
    testClock->advance(seconds);
    testTimer->fireAll();
}
