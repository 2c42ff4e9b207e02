// The settings store on disk: typed round trips, the default location, failed writes, corrupt
// files, the sweep of leftovers, two stores in one folder, and writes that survive a SIGKILL
// at any instant.
#include "platform/qt/JsonSettingsStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "platform/qt/child/settings_writer_states.h"

extern char** environ;

namespace banko {
namespace {

using Kind = StoredValue::Kind;

}  // namespace

void PrintTo(const StoredValue& v, std::ostream* os) {
    *os << "kind " << static_cast<int>(v.kind) << " text \"" << v.text << "\" ints [";
    for (int64_t n : v.ints) *os << n << ' ';
    *os << ']';
}

namespace {

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeRaw(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QStringList entries(const QString& directory) {
    return QDir(directory).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

class JsonSettingsStoreTest : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    QString dir() const { return tmp.path(); }
    QString file() const { return tmp.filePath("settings.json"); }
};

TEST_F(JsonSettingsStoreTest, EachKindComesBackAfterARelaunch) {
    const std::vector<int64_t> pool{1, 2, 3, 44, 90};
    const std::vector<int64_t> wide{0, -7, 9007199254740993, INT64_MIN, INT64_MAX};
    {
        JsonSettingsStore store(dir());
        EXPECT_TRUE(store.writeText("deGameNO", "583021"));
        EXPECT_TRUE(store.writeText("padded", " Spil nummer å æ "));
        EXPECT_TRUE(store.writeText("empty", ""));
        EXPECT_TRUE(store.writeInts("arrAllNumbers", pool));
        EXPECT_TRUE(store.writeInts("arrUsedNumbers", {}));
        EXPECT_TRUE(store.writeInts("wide", wide));
        // The running store answers with what it wrote, before any relaunch.
        EXPECT_EQ(store.read("arrAllNumbers"), StoredValue::ofInts(pool));
    }
    JsonSettingsStore again(dir());
    EXPECT_EQ(again.read("deGameNO"), StoredValue::ofText("583021"));
    EXPECT_EQ(again.read("padded"), StoredValue::ofText(" Spil nummer å æ "));
    EXPECT_EQ(again.read("empty"), StoredValue::ofText(""));
    EXPECT_EQ(again.read("arrAllNumbers"), StoredValue::ofInts(pool));
    // An empty array is an array, not a missing key.
    EXPECT_EQ(again.read("arrUsedNumbers"), StoredValue::ofInts({}));
    EXPECT_EQ(again.read("wide"), StoredValue::ofInts(wide));
    EXPECT_EQ(again.read("neverWritten"), StoredValue::missing());
}

TEST_F(JsonSettingsStoreTest, AWriteReplacesTheValueAndItsKind) {
    JsonSettingsStore store(dir());
    ASSERT_TRUE(store.writeInts("deGameNO", {5}));
    ASSERT_TRUE(store.writeText("deGameNO", "777777"));
    EXPECT_EQ(JsonSettingsStore(dir()).read("deGameNO"), StoredValue::ofText("777777"));
}

TEST_F(JsonSettingsStoreTest, HoldsOnlyTheKeysWritten) {
    {
        JsonSettingsStore store(dir());
        store.writeText("deGameNO", "123456");
        store.writeInts("arrUsedNumbers", {4});
        store.writeInts("arrAllNumbers", {1, 2, 3});
        store.writeInts("arrUsedNumbers", {4, 3});
    }
    const QJsonDocument document = QJsonDocument::fromJson(readAll(file()));
    ASSERT_TRUE(document.isObject());
    QStringList keys = document.object().keys();
    keys.sort();
    EXPECT_EQ(keys, (QStringList{"arrAllNumbers", "arrUsedNumbers", "deGameNO"}));
    EXPECT_EQ(entries(dir()), QStringList{"settings.json"});
}

struct KindCase {
    const char* key;
    StoredValue expected;
};

// Values the store did not write itself (an older build, a hand edit) are classified by what they are.
TEST_F(JsonSettingsStoreTest, ReadClassifiesWhatItFinds) {
    writeRaw(file(), R"({"text": "x", "ints": [1, 2, 3], "wholeDoubles": [1.0, 2], "textElement": [1, "2"],
        "fraction": [1, 2.5], "flag": [true], "nested": [[1]], "null": [null], "number": 5, "bool": true,
        "object": {}, "nullValue": null, "numberText": "42"})");
    JsonSettingsStore store(dir());
    const std::vector<KindCase> cases = {
        {"text", StoredValue::ofText("x")},
        {"ints", StoredValue::ofInts({1, 2, 3})},
        {"wholeDoubles", StoredValue::ofInts({1, 2})},
        {"textElement", StoredValue::mixedArray()},
        {"fraction", StoredValue::mixedArray()},
        {"flag", StoredValue::mixedArray()},
        {"nested", StoredValue::mixedArray()},
        {"null", StoredValue::mixedArray()},
        {"number", StoredValue::other()},
        {"bool", StoredValue::other()},
        {"object", StoredValue::other()},
        {"nullValue", StoredValue::other()},
        {"numberText", StoredValue::ofText("42")},
        {"absent", StoredValue::missing()},
    };
    for (const KindCase& c : cases) EXPECT_EQ(store.read(c.key), c.expected) << c.key;
}

TEST_F(JsonSettingsStoreTest, DefaultsToTheApplicationsConfigFolder) {
    const QByteArray oldXdg = qgetenv("XDG_CONFIG_HOME");
    const QString oldName = QCoreApplication::applicationName();
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir()));
    QCoreApplication::setApplicationName("banko");
    {
        JsonSettingsStore store;
        EXPECT_EQ(store.filePath(), tmp.filePath("banko/settings.json"));
        EXPECT_TRUE(store.writeText("deGameNO", "246810"));  // makes the folder
    }
    EXPECT_EQ(JsonSettingsStore(tmp.filePath("banko")).read("deGameNO"), StoredValue::ofText("246810"));
    QCoreApplication::setApplicationName(oldName);
    if (oldXdg.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", oldXdg);
}

// Tests run as root, where permissions do not stop a write; a folder that is a regular file does.
TEST_F(JsonSettingsStoreTest, AFolderThatCannotExistFailsEveryWriteAndTheProgramGoesOn) {
    writeRaw(tmp.filePath("blocked"), "not a folder");
    JsonSettingsStore store(tmp.filePath("blocked"));
    EXPECT_FALSE(store.writeText("deGameNO", "123456"));
    EXPECT_FALSE(store.writeInts("arrAllNumbers", {1, 2}));
    EXPECT_EQ(store.read("deGameNO"), StoredValue::missing());
    EXPECT_EQ(store.read("arrAllNumbers"), StoredValue::missing());
    EXPECT_EQ(readAll(tmp.filePath("blocked")), "not a folder");

    JsonSettingsStore nested(tmp.filePath("blocked/banko"));
    EXPECT_FALSE(nested.writeText("deGameNO", "123456"));
}

// A full disk, made with the file size limit (which holds for root too): the write fails, the old
// file stays byte for byte, the running store still answers the old value, and no temporary file
// is left behind.
TEST_F(JsonSettingsStoreTest, AFullDiskLeavesTheOldFileIntact) {
    JsonSettingsStore store(dir());
    ASSERT_TRUE(store.writeInts("arrAllNumbers", {1, 2, 3}));
    const QByteArray before = readAll(file());

    std::vector<int64_t> large;
    for (int64_t n = 1; n <= 90; ++n) large.push_back(n);
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    small.rlim_cur = 64;
    auto* oldHandler = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = store.writeInts("arrAllNumbers", large);
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(written);
    EXPECT_EQ(readAll(file()), before);
    EXPECT_EQ(store.read("arrAllNumbers"), StoredValue::ofInts({1, 2, 3}));
    EXPECT_EQ(entries(dir()), QStringList{"settings.json"});
    // Room again: the next write goes through.
    EXPECT_TRUE(store.writeInts("arrAllNumbers", large));
    EXPECT_EQ(JsonSettingsStore(dir()).read("arrAllNumbers"), StoredValue::ofInts(large));
}

struct CorruptCase {
    const char* name;
    QByteArray bytes;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const CorruptCase& c, std::ostream* os) { *os << c.name; }

class CorruptFile : public JsonSettingsStoreTest, public ::testing::WithParamInterface<CorruptCase> {};

TEST_P(CorruptFile, CountsAsNoKeysAndIsKeptAside) {
    writeRaw(file() + ".corrupt", "an older broken file");
    writeRaw(file(), GetParam().bytes);
    JsonSettingsStore store(dir());
    for (const char* key : {"deGameNO", "arrAllNumbers", "arrUsedNumbers"})
        EXPECT_EQ(store.read(key), StoredValue::missing()) << key;
    EXPECT_EQ(readAll(file() + ".corrupt"), GetParam().bytes);
    EXPECT_FALSE(QFile::exists(file()));

    // The program goes on: the next write makes a sound file again.
    ASSERT_TRUE(store.writeText("deGameNO", "314159"));
    EXPECT_EQ(JsonSettingsStore(dir()).read("deGameNO"), StoredValue::ofText("314159"));
    EXPECT_EQ(readAll(file() + ".corrupt"), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(Shapes, CorruptFile,
                         ::testing::Values(CorruptCase{"Empty", ""}, CorruptCase{"Garbage", "{not json"},
                                           CorruptCase{"Truncated", R"({"deGameNO": "5830)"},
                                           CorruptCase{"TopLevelArray", "[1, 2, 3]"},
                                           CorruptCase{"TopLevelText", R"("deGameNO")"},
                                           CorruptCase{"Binary", QByteArray("\x00\xff\xfe{\x01", 5)},
                                           CorruptCase{"TrailingGarbage", R"({"deGameNO": "583021"} xyz)"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A settings.json that is a folder cannot be read at all; it is moved aside like a broken file.
TEST_F(JsonSettingsStoreTest, AnUnreadableFileIsKeptAside) {
    ASSERT_TRUE(QDir(dir()).mkdir("settings.json"));
    JsonSettingsStore store(dir());
    EXPECT_EQ(store.read("deGameNO"), StoredValue::missing());
    EXPECT_TRUE(QFileInfo(file() + ".corrupt").isDir());
    EXPECT_TRUE(store.writeText("deGameNO", "271828"));
    EXPECT_EQ(JsonSettingsStore(dir()).read("deGameNO"), StoredValue::ofText("271828"));
}

TEST_F(JsonSettingsStoreTest, LeftoverTemporaryFilesAreSweptAtStart) {
    {
        JsonSettingsStore store(dir());
        ASSERT_TRUE(store.writeText("deGameNO", "161803"));
    }
    writeRaw(file() + ".aB3dEf", R"({"deGameNO": "half)");
    writeRaw(file() + ".Zq90xW", "");
    writeRaw(file() + ".corrupt", "kept on purpose");
    writeRaw(tmp.filePath("notes.txt"), "not ours");
    JsonSettingsStore store(dir());
    EXPECT_EQ(entries(dir()), (QStringList{"notes.txt", "settings.json", "settings.json.corrupt"}));
    EXPECT_EQ(store.read("deGameNO"), StoredValue::ofText("161803"));
}

TEST_F(JsonSettingsStoreTest, TwoStoresInOneFolderKeepToTheirOwnFiles) {
    {
        JsonSettingsStore game(dir());
        JsonSettingsStore window(dir(), "window.json");
        ASSERT_TRUE(game.writeText("deGameNO", "112358"));
        ASSERT_TRUE(window.writeInts("windowGeometry", {10, 20, 400, 500}));
        EXPECT_EQ(window.filePath(), tmp.filePath("window.json"));
    }
    // Each sweeps only its own leftovers, and a broken file of one leaves the other alone.
    writeRaw(file() + ".aB3dEf", "");
    writeRaw(tmp.filePath("window.json.Zq90xW"), "");
    writeRaw(tmp.filePath("window.json"), "{ broken");
    JsonSettingsStore window(dir(), "window.json");
    EXPECT_EQ(entries(dir()), (QStringList{"settings.json", "settings.json.aB3dEf", "window.json.corrupt"}));
    EXPECT_EQ(window.read("windowGeometry"), StoredValue::missing());
    EXPECT_EQ(window.read("deGameNO"), StoredValue::missing());
    JsonSettingsStore game(dir());
    EXPECT_EQ(game.read("deGameNO"), StoredValue::ofText("112358"));
    EXPECT_EQ(game.read("windowGeometry"), StoredValue::missing());
    EXPECT_EQ(entries(dir()), (QStringList{"settings.json", "window.json.corrupt"}));
}

#ifndef BANKO_SETTINGS_WRITER
#error "BANKO_SETTINGS_WRITER must name the settings_writer child"
#endif

// Starts the writer on `directory`, waits for its "ready" line and returns its pid; -1 on failure.
pid_t startWriter(const QString& directory) {
    int out[2];
    if (pipe(out) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    const std::string program = BANKO_SETTINGS_WRITER;
    const QByteArray path = QFile::encodeName(directory);
    char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(path.constData()), nullptr};
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    char line[6] = {};
    const bool ready = spawned == 0 && read(out[0], line, sizeof line) == sizeof line;
    close(out[0]);
    if (spawned != 0) return -1;
    if (!ready) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return -1;
    }
    return pid;
}

// What a round found on disk: the step of each list, or -1 when the file does not hold a saved state.
struct SeenState {
    int64_t usedStep = -1;
    int64_t allStep = -1;
};

SeenState checkFile(const QString& path, std::string& problem) {
    SeenState seen;
    // No file, or no lists, reads as step 0, which the caller rejects: a save was completed.
    if (!QFile::exists(path)) return {0, 0};
    // Independently of the store: the file itself must parse.
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(readAll(path), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        problem = "file does not parse: " + error.errorString().toStdString();
        return seen;
    }
    JsonSettingsStore store(QFileInfo(path).path());
    if (store.read("deGameNO") != StoredValue::ofText("123456")) problem = "game number lost";
    const StoredValue used = store.read("arrUsedNumbers");
    const StoredValue all = store.read("arrAllNumbers");
    if (used.kind == Kind::Missing && all.kind == Kind::Missing) return {0, 0};
    if (used.kind != Kind::IntArray || used.ints.empty() || used.ints != test::usedFor(used.ints.front())) {
        problem = "called list is not a saved state";
        return seen;
    }
    const int64_t allStep = all.kind == Kind::Missing ? 0 : (all.ints.empty() ? -1 : all.ints.front());
    if (all.kind != Kind::Missing && (all.kind != Kind::IntArray || allStep < 0 || all.ints != test::allFor(allStep))) {
        problem = "pool is not a saved state";
        return seen;
    }
    return {used.ints.front(), allStep};
}

// A child saves game after game and is killed with SIGKILL at a random moment among its saves;
// every time the file parses and holds a state that was saved, newer than the last one seen.
TEST_F(JsonSettingsStoreTest, SurvivesSigkillAtRandomMoments) {
    std::mt19937 rng(std::random_device{}());
    std::uniform_int_distribution<int> delayMicros(0, 4000);
    const int rounds = 200;
    int64_t lastStep = 0;
    for (int round = 0; round < rounds; ++round) {
        const pid_t pid = startWriter(dir());
        ASSERT_GT(pid, 0) << "round " << round;
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(rng)));
        ASSERT_EQ(kill(pid, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "round " << round;

        std::string problem;
        const SeenState seen = checkFile(file(), problem);
        ASSERT_TRUE(problem.empty()) << "round " << round << ": " << problem;
        // Both lists of a step are stored together: a kill never leaves one a step ahead of the other.
        ASSERT_EQ(seen.usedStep, seen.allStep)
            << "round " << round << ": called list at step " << seen.usedStep << ", pool at " << seen.allStep;
        // Each child completes one save before it can be killed: the file only moves forward.
        ASSERT_GT(seen.allStep, lastStep) << "round " << round << ": the file lost the last save";
        lastStep = seen.allStep;
        ASSERT_FALSE(QFile::exists(file() + ".corrupt")) << "round " << round;
    }
    std::printf("[          ] %d rounds, %lld saves survived\n", rounds, static_cast<long long>(lastStep));
}

}  // namespace
}  // namespace banko
