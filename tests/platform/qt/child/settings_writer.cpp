// Saves game states into a settings store as fast as it can until it is killed; the parent
// test kills it with SIGKILL at random moments and checks what the file holds.
//
// Usage: settings_writer DIRECTORY. Step k stores the called list usedFor(k) and the pool
// allFor(k) in one step, as the caller does after each draw; the first element of each list is k, so the
// parent can tell which step it sees. The child continues from the step found in the store and
// writes one line "ready" to stdout once its first save is complete.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include <QString>

#include "platform/qt/JsonSettingsStore.h"
#include "settings_writer_states.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: settings_writer DIRECTORY\n");
        return 2;
    }
    banko::JsonSettingsStore store(QString::fromLocal8Bit(argv[1]));
    if (store.read("deGameNO").kind != banko::StoredValue::Kind::Text) store.writeText("deGameNO", "123456");
    const banko::StoredValue pool = store.read("arrAllNumbers");
    int64_t step = pool.kind == banko::StoredValue::Kind::IntArray && !pool.ints.empty() ? pool.ints.front() : 0;

    auto saveNextStep = [&] {
        ++step;
        store.writeIntsTogether(
            {{"arrUsedNumbers", banko::test::usedFor(step)}, {"arrAllNumbers", banko::test::allFor(step)}});
    };
    // One whole save before "ready", so that every kill lands among the saves, not before them.
    saveNextStep();
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    for (;;) saveNextStep();
}
