// Time of one saveNumbers() on the real settings store: one durable, atomic file replacement.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include "caller/app/ViewController.h"
#include "platform/fake/Fakes.h"
#include "platform/qt/JsonSettingsStore.h"

namespace {

// One save after `called` draws: the store on disk, every other service a fake.
void BM_SaveNumbers(benchmark::State& state) {
    QTemporaryDir dir;
    banko::JsonSettingsStore store(dir.path());
    banko::FakePlatform p;
    banko::Services services = p.services();
    services.defaults = &store;
    banko::ViewController vc(services, banko::ServerConfig{"https://game.test", "https://site.test", ""});
    auto& g = vc.state();
    const int64_t called = state.range(0);
    for (int64_t n = 1; n <= 90; ++n) (n <= called ? g.arrUsedNumbers : g.arrAllNumbers).push_back(n);
    if (!store.writeText("deGameNO", "123456")) state.SkipWithError("the store cannot write");

    for (auto _ : state) vc.units().savedGame.saveNumbers();
    state.SetLabel("one save = one atomic file replacement holding both lists");
}
BENCHMARK(BM_SaveNumbers)->Arg(0)->Arg(30)->Arg(89)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
