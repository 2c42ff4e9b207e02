// How fast strips are built, and how long banko-cards takes to print 1,000 strips.
#include <benchmark/benchmark.h>
#include <openssl/rand.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "cards/StripGenerator.h"

namespace {

using namespace banko::cards;

// A fresh random key each run: the figures must not depend on any particular key.
std::string randomKey()
{
    unsigned char bytes[32];
    if (RAND_bytes(bytes, sizeof bytes) != 1)
        std::abort();
    std::string key;
    for (unsigned char b : bytes) {
        key += "0123456789abcdef"[b >> 4];
        key += "0123456789abcdef"[b & 15];
    }
    return key;
}

void stripsPerSecond(benchmark::State& state)
{
    const auto generator = StripGenerator::create(CardKey{randomKey()});
    int number = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(generator->strip(number % kLastStrip + 1));
        ++number;
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["strips/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(stripsPerSecond);

#ifdef BANKO_CARDS_COMMAND
// The whole command, start to finish, as a hall would run it: 1,000 strips, 500 A4 pages.
void pdfOfThousandStrips(benchmark::State& state)
{
    const auto pdf = std::filesystem::temp_directory_path() / ("banko-cards-bench-" + std::to_string(::getpid()) + ".pdf");
    ::setenv("BANKO_CARD_KEY", randomKey().c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const std::string command = std::string("'") + BANKO_CARDS_COMMAND + "' --strips 1000 --hall Kuglesalen -o '"
                                + pdf.string() + "' 2>/dev/null";
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const int status = std::system(command.c_str());
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        if (status != 0) {
            state.SkipWithError("banko-cards failed");
            break;
        }
        state.SetIterationTime(took.count());
    }
    if (std::filesystem::exists(pdf)) {
        state.counters["MB"] = static_cast<double>(std::filesystem::file_size(pdf)) / 1e6;
        std::filesystem::remove(pdf);
    }
}
BENCHMARK(pdfOfThousandStrips)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(3);
#endif

}  // namespace

BENCHMARK_MAIN();
