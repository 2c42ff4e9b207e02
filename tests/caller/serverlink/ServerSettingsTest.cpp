// The server config: build defaults, overrides, and the secret from the environment or a file.
#include "caller/serverlink/ServerSettings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace banko {
namespace {

namespace fs = std::filesystem;

// Each test gets its own temporary directory, named after the test so file cases don't collide,
// and it is removed afterwards.
class ServerSettings : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("banko-settings-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string writeFile(const std::string& name, const std::string& contents) {
        const fs::path path = dir / name;
        // Written in binary mode, so "\r\n" reaches the file exactly as given on every platform.
        std::ofstream(path, std::ios::binary) << contents;
        return path.string();
    }

    fs::path dir;
};

TEST_F(ServerSettings, DefaultsComeFromTheBuild) {
    // With no options and no environment secret, both addresses come from the build macros and the
    // secret from the build default.
    const Expected<ServerConfig> result = makeServerConfig({}, std::nullopt);
    ASSERT_TRUE(result.ok()) << result.error();
    EXPECT_EQ(result->serverBaseUrl, BANKO_SERVER_URL);
    EXPECT_EQ(result->siteBaseUrl, BANKO_SITE_URL);
    EXPECT_EQ(result->secretWord, "83kwzt5hn6");
}

TEST_F(ServerSettings, OptionsOverrideTheAddresses) {
    ServerOptions options;
    options.serverUrl = "http://localhost:8080/";
    options.siteUrl = "https://hall.test";
    const Expected<ServerConfig> result = makeServerConfig(options, std::nullopt);
    ASSERT_TRUE(result.ok()) << result.error();
    // One trailing slash is dropped, so joining the path that follows does not give a double
    // slash.
    EXPECT_EQ(result->serverBaseUrl, "http://localhost:8080") << "no double slash before /Kuglesalen";
    EXPECT_EQ(result->siteBaseUrl, "https://hall.test");
    EXPECT_EQ(result->secretWord, "83kwzt5hn6");
}

TEST_F(ServerSettings, EmptyAddressIsAnError) {
    for (const bool server : {true, false}) {
        ServerOptions options;
        (server ? options.serverUrl : options.siteUrl) = "/";
        const Expected<ServerConfig> result = makeServerConfig(options, std::nullopt);
        EXPECT_FALSE(result.ok());
        EXPECT_NE(result.error().find("address is empty"), std::string::npos) << result.error();
    }
}

TEST_F(ServerSettings, SecretFromTheEnvironment) {
    const Expected<ServerConfig> result = makeServerConfig({}, std::string("env-secret"));
    ASSERT_TRUE(result.ok()) << result.error();
    EXPECT_EQ(result->secretWord, "env-secret");

    // An empty environment value is an error naming BANKO_SECRET, not a fallback to the default.
    const Expected<ServerConfig> empty = makeServerConfig({}, std::string());
    EXPECT_FALSE(empty.ok());
    EXPECT_NE(empty.error().find("BANKO_SECRET"), std::string::npos);
}

TEST_F(ServerSettings, EnvironmentComesBeforeTheFile) {
    ServerOptions options;
    // The file is missing and would be an error if read, so the success shows that the environment
    // value wins.
    options.secretFile = (dir / "missing").string();
    const Expected<ServerConfig> result = makeServerConfig(options, std::string("env-secret"));
    ASSERT_TRUE(result.ok()) << result.error();
    EXPECT_EQ(result->secretWord, "env-secret");
}

// Exactly one trailing "\n" or "\r\n" is removed: "abc\n\n" gives "abc\n" and "abc\r" is kept
// whole. Inner blanks, line ends and non-ASCII bytes pass unchanged.
TEST_F(ServerSettings, SecretFileLosesOneTrailingLineEnd) {
    struct Case {
        std::string contents, secret;
    };
    const Case cases[] = {{"abc", "abc"},       {"abc\n", "abc"},   {"abc\r\n", "abc"}, {"abc\n\n", "abc\n"},
                          {" abc \n", " abc "}, {"a\nb\n", "a\nb"}, {"æøå\r\n", "æøå"}, {"abc\r", "abc\r"}};
    int i = 0;
    for (const Case& c : cases) {
        ServerOptions options;
        options.secretFile = writeFile("secret" + std::to_string(i++), c.contents);
        const Expected<ServerConfig> result = makeServerConfig(options, std::nullopt);
        ASSERT_TRUE(result.ok()) << result.error();
        EXPECT_EQ(result->secretWord, c.secret);
    }
}

// Every failure is an error with an exact message, never the default. A missing path, a directory
// and a path below a regular file cannot be read, and a file holding nothing but a line end counts
// as empty.
TEST_F(ServerSettings, UnreadableOrEmptySecretFileIsAnErrorNotTheDefault) {
    const std::string missing = (dir / "missing").string();
    const std::string empty = writeFile("empty", "");
    const std::string lineEndOnly = writeFile("line-end", "\n");
    // Below a regular file: cannot be opened, whatever the rights of the user running this.
    const std::string belowAFile = writeFile("plain", "top-secret-value") + "/secret";
    struct Case {
        std::string path, says;
    };
    for (const Case& c : {Case{missing, "cannot read the secret file " + missing},
                          Case{dir.string(), "cannot read the secret file " + dir.string()},
                          Case{belowAFile, "cannot read the secret file " + belowAFile},
                          Case{empty, "the secret file " + empty + " is empty"},
                          Case{lineEndOnly, "the secret file " + lineEndOnly + " is empty"}}) {
        ServerOptions options;
        options.secretFile = c.path;
        const Expected<ServerConfig> result = makeServerConfig(options, std::nullopt);
        EXPECT_FALSE(result.ok()) << c.path;
        EXPECT_EQ(result.error(), c.says);
    }
}

TEST(ServerSettingsEnvironment, ReadsBankoSecret) {
    ::unsetenv("BANKO_SECRET");
    EXPECT_EQ(secretFromEnvironment(), std::nullopt);
    ::setenv("BANKO_SECRET", "from-env", 1);
    EXPECT_EQ(secretFromEnvironment(), std::optional<std::string>("from-env"));
    ::unsetenv("BANKO_SECRET");
}

}  // namespace
}  // namespace banko
