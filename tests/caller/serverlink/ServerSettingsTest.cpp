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
        std::ofstream(path, std::ios::binary) << contents;
        return path.string();
    }

    fs::path dir;
};

TEST_F(ServerSettings, DefaultsComeFromTheBuild) {
    const ServerConfigResult result = makeServerConfig({}, std::nullopt);
    ASSERT_TRUE(result.config) << result.error;
    EXPECT_EQ(result.config->serverBaseUrl, BANKO_SERVER_URL);
    EXPECT_EQ(result.config->siteBaseUrl, BANKO_SITE_URL);
    EXPECT_EQ(result.config->secretWord, "83kwzt5hn6");
    EXPECT_TRUE(result.error.empty());
}

TEST_F(ServerSettings, OptionsOverrideTheAddresses) {
    ServerOptions options;
    options.serverUrl = "http://localhost:8080/";
    options.siteUrl = "https://hall.test";
    const ServerConfigResult result = makeServerConfig(options, std::nullopt);
    ASSERT_TRUE(result.config) << result.error;
    EXPECT_EQ(result.config->serverBaseUrl, "http://localhost:8080") << "no double slash before /Kuglesalen";
    EXPECT_EQ(result.config->siteBaseUrl, "https://hall.test");
    EXPECT_EQ(result.config->secretWord, "83kwzt5hn6");
}

TEST_F(ServerSettings, EmptyAddressIsAnError) {
    for (const bool server : {true, false}) {
        ServerOptions options;
        (server ? options.serverUrl : options.siteUrl) = "/";
        const ServerConfigResult result = makeServerConfig(options, std::nullopt);
        EXPECT_FALSE(result.config);
        EXPECT_NE(result.error.find("address is empty"), std::string::npos) << result.error;
    }
}

TEST_F(ServerSettings, SecretFromTheEnvironment) {
    const ServerConfigResult result = makeServerConfig({}, std::string("env-secret"));
    ASSERT_TRUE(result.config) << result.error;
    EXPECT_EQ(result.config->secretWord, "env-secret");

    const ServerConfigResult empty = makeServerConfig({}, std::string());
    EXPECT_FALSE(empty.config);
    EXPECT_NE(empty.error.find("BANKO_SECRET"), std::string::npos);
}

TEST_F(ServerSettings, EnvironmentComesBeforeTheFile) {
    ServerOptions options;
    options.secretFile = (dir / "missing").string();
    const ServerConfigResult result = makeServerConfig(options, std::string("env-secret"));
    ASSERT_TRUE(result.config) << result.error;
    EXPECT_EQ(result.config->secretWord, "env-secret");
}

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
        const ServerConfigResult result = makeServerConfig(options, std::nullopt);
        ASSERT_TRUE(result.config) << result.error;
        EXPECT_EQ(result.config->secretWord, c.secret);
    }
}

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
        const ServerConfigResult result = makeServerConfig(options, std::nullopt);
        EXPECT_FALSE(result.config) << c.path;
        EXPECT_EQ(result.error, c.says);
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
