// The card key: where it is read from, what is refused, and the new key file.
#include "cards/CardKey.h"
#include "cards/ScratchDir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

namespace banko::cards {
namespace {

namespace fs = std::filesystem;

// Each test works in a scratch directory, `dir_`, made with this prefix.
class CardKeyTest : public ScratchDirTest {
protected:
    CardKeyTest() : ScratchDirTest("banko-cardkey-") {}

    // Writes `text` byte for byte, in binary so no newline is changed, then sets its mode, by
    // default owner read and write only (600). The stream is a temporary, so the file is closed
    // before its mode is set.
    std::string write(const std::string& name, const std::string& text,
                      fs::perms perms = fs::perms::owner_read | fs::perms::owner_write) {
        const fs::path path = dir_ / name;
        std::ofstream(path, std::ios::binary) << text;
        fs::permissions(path, perms);
        return path.string();
    }
};

// One text given to keyFromText, and the key it should give.
struct TextCase {
    std::string text;
    std::optional<std::string> key;  // nothing: refused
};

TEST_F(CardKeyTest, TextIsTrimmedAndShortKeysAreRefusedWithoutShowingThem) {
    // Surrounding whitespace is trimmed and inner spaces are kept. Sixteen characters pass and
    // fifteen are refused. Blank and empty text trim to nothing and are refused.
    const TextCase cases[] = {
        {"0123456789abcdef", "0123456789abcdef"},
        {"  0123456789abcdef\n", "0123456789abcdef"},
        {"key with inner spaces ok\r\n", "key with inner spaces ok"},
        {"0123456789abcde", std::nullopt},  // 15 characters
        {" \n\t", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [text, key] : cases) {
        // The second argument names where the text came from, and it is put in every refusal.
        const Expected<CardKey> result = keyFromText(text, "the test");
        if (key) {
            ASSERT_TRUE(result.ok()) << text;
            EXPECT_EQ(result->bytes, *key);
        } else {
            EXPECT_FALSE(result.ok()) << text;
            EXPECT_NE(result.error().find("the test"), std::string::npos) << result.error();
            // Only text with something besides whitespace is searched for in the error, because an
            // empty string is found in any message.
            if (text.find_first_not_of(" \n\t") != std::string::npos) {
                EXPECT_EQ(result.error().find(text), std::string::npos) << "the error shows the key";
            }
        }
    }
}

TEST_F(CardKeyTest, KeyFileIsReadWholeAndAReadableFileIsWarnedAbout) {
    // A file that only its owner may read gives its key, with the trailing newline trimmed and no
    // warning.
    const std::string privateFile = write("private.key", "a-long-enough-secret-key\n");
    Expected<FoundKey> result = readKeyFile(privateFile);
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result->key.bytes, "a-long-enough-secret-key");
    EXPECT_EQ(result->warning, "");

    // A file that others may read still gives its key, with a warning that names the chmod to run.
    const std::string shared = write("shared.key", "a-long-enough-secret-key",
                                     fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
    result = readKeyFile(shared);
    ASSERT_TRUE(result.ok());
    EXPECT_NE(result->warning.find("chmod 600"), std::string::npos) << result->warning;

    // A missing file is an error that names the file.
    result = readKeyFile((dir_ / "missing.key").string());
    EXPECT_FALSE(result.ok());
    EXPECT_NE(result.error().find("missing.key"), std::string::npos) << result.error();

    // A file holding only a newline trims to nothing and is refused as empty.
    result = readKeyFile(write("empty.key", "\n"));
    EXPECT_FALSE(result.ok());
    EXPECT_NE(result.error().find("empty"), std::string::npos) << result.error();
}

TEST_F(CardKeyTest, KeyFileWinsOverTheEnvironmentAndNeitherIsAnError) {
    const std::string file = write("hall.key", "key-from-the-file-0001");
    // With both a key file and an environment key, the file's key is taken.
    Expected<FoundKey> result = resolveKey(file, "key-from-the-environment");
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result->key.bytes, "key-from-the-file-0001");

    // An empty path means no key file, so the environment's key is taken.
    result = resolveKey("", "key-from-the-environment");
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result->key.bytes, "key-from-the-environment");

    // A short environment key is refused, and the error names the variable, not the key.
    result = resolveKey("", "short");
    EXPECT_FALSE(result.ok());
    EXPECT_NE(result.error().find("BANKO_CARD_KEY"), std::string::npos) << result.error();

    // Null stands for an unset variable. With no file either, the error names both ways to give a
    // key.
    result = resolveKey("", nullptr);
    EXPECT_FALSE(result.ok());
    EXPECT_NE(result.error().find("--key-file"), std::string::npos) << result.error();
    EXPECT_NE(result.error().find("BANKO_CARD_KEY"), std::string::npos) << result.error();
}

TEST_F(CardKeyTest, NewKeyFileIsRandomPrivateAndNeverOverwritten) {
    const std::string first = (dir_ / "first.key").string();
    const std::string second = (dir_ / "second.key").string();
    // Each file gets its own new key.
    ASSERT_TRUE(writeNewKeyFile(first).ok());
    ASSERT_TRUE(writeNewKeyFile(second).ok());

    const Expected<FoundKey> a = readKeyFile(first);
    const Expected<FoundKey> b = readKeyFile(second);
    ASSERT_TRUE(a.ok());
    ASSERT_TRUE(b.ok());
    // The new key is 64 lowercase hex characters and differs between files. Its file, masked to
    // the permission bits, is readable and writable by the owner only.
    EXPECT_EQ(a->key.bytes.size(), 64u);
    EXPECT_EQ(a->key.bytes.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_NE(a->key.bytes, b->key.bytes);
    EXPECT_EQ(fs::status(first).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

    // An existing key file is refused and keeps its key.
    EXPECT_FALSE(writeNewKeyFile(first).ok());
    const Expected<FoundKey> again = readKeyFile(first);
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(again->key.bytes, a->key.bytes);

    // A missing directory is not made, so the write fails.
    EXPECT_FALSE(writeNewKeyFile((dir_ / "no-such-dir" / "x.key").string()).ok());
}

}  // namespace
}  // namespace banko::cards
