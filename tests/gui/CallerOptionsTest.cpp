// The caller's command line: screen sizes, addresses, the secret file, --help and --version.
#include <gmock/gmock.h>

#include <ostream>

#include "caller/qt/CallerOptions.h"
#include "program/ProgramVersion.h"

namespace banko {
namespace {

using ::testing::HasSubstr;

// Puts the program's name first, where a command line has it, so each test passes only the
// options.
ParsedCommandLine parse(QStringList args) {
    args.prepend(QStringLiteral("banko-caller"));
    return parseCallerCommandLine(args);
}

// With nothing given, only the screen gets a value, 375x667; the optional addresses and file stay
// unset and both flags stay off.
TEST(CallerOptions, NoOptionsGiveThePhoneScreenAndTheBuildDefaults) {
    const ParsedCommandLine parsed = parse({});
    ASSERT_TRUE(parsed.options);
    EXPECT_EQ(parsed.options->screen, QSize(375, 667));
    EXPECT_FALSE(parsed.options->serverUrl);
    EXPECT_FALSE(parsed.options->siteUrl);
    EXPECT_FALSE(parsed.options->secretFile);
    EXPECT_FALSE(parsed.options->fullScreen);
    EXPECT_FALSE(parsed.options->quitAfterFirstFrame);
}

// Each value must come back exactly as typed. On failure the parser's message is printed to show
// why.
TEST(CallerOptions, EveryOptionIsTakenAsGiven) {
    const ParsedCommandLine parsed =
        parse({"--screen", "768x1024", "--server-url", "http://127.0.0.1:8080", "--site-url", "https://hall.example/",
               "--secret-file", "/tmp/secret", "--fullscreen", "--quit-after-first-frame"});
    ASSERT_TRUE(parsed.options) << parsed.message.toStdString();
    EXPECT_EQ(parsed.options->screen, QSize(768, 1024));
    EXPECT_EQ(parsed.options->serverUrl, QStringLiteral("http://127.0.0.1:8080"));
    EXPECT_EQ(parsed.options->siteUrl, QStringLiteral("https://hall.example/"));
    EXPECT_EQ(parsed.options->secretFile, QStringLiteral("/tmp/secret"));
    EXPECT_TRUE(parsed.options->fullScreen);
    EXPECT_TRUE(parsed.options->quitAfterFirstFrame);
}

// Width equal to height is still accepted. One pixel wider, as in 668x667, is refused among the
// mistakes below.
TEST(CallerOptions, ASquareScreenIsTheWidestTaken) {
    const ParsedCommandLine parsed = parse({"--screen", "600x600"});
    ASSERT_TRUE(parsed.options) << parsed.message.toStdString();
    EXPECT_EQ(parsed.options->screen, QSize(600, 600));
}

// An empty `expected` means the text must be refused.
struct ScreenCase {
    const char* text;
    std::optional<QSize> expected;
};

// An empty text prints as "(empty)" so the failing case still has a readable name.
void PrintTo(const ScreenCase& c, std::ostream* os) { *os << (*c.text ? c.text : "(empty)"); }

class ScreenSizes : public ::testing::TestWithParam<ScreenCase> {};

// The parsed size is compared whole against the expected optional, so a refusal must give nullopt,
// not a zero size.
TEST_P(ScreenSizes, AreReadOrRefused) { EXPECT_EQ(parseScreenSize(GetParam().text), GetParam().expected); }

// Each side runs from 100 to 4096, so 99 and 4097 fall out. The separator is x in either case, and
// there must be exactly two positive numbers. A third part, a missing height, a sign or another
// separator is refused.
INSTANTIATE_TEST_SUITE_P(CallerOptions, ScreenSizes,
                         ::testing::Values(ScreenCase{"320x480", QSize(320, 480)},
                                           ScreenCase{"768X1024", QSize(768, 1024)},
                                           ScreenCase{"100x100", QSize(100, 100)},
                                           ScreenCase{"4096x4096", QSize(4096, 4096)},
                                           ScreenCase{"99x480", std::nullopt}, ScreenCase{"320x4097", std::nullopt},
                                           ScreenCase{"0x0", std::nullopt}, ScreenCase{"-320x480", std::nullopt},
                                           ScreenCase{"320", std::nullopt}, ScreenCase{"320x", std::nullopt},
                                           ScreenCase{"320*480", std::nullopt}, ScreenCase{"320x480x2", std::nullopt},
                                           ScreenCase{"", std::nullopt}));

// The case passes if `said` appears anywhere in the parser's message.
struct MistakeCase {
    QStringList args;
    const char* said;  // a piece of the message
};

void PrintTo(const MistakeCase& c, std::ostream* os) { *os << c.args.join(' ').toStdString(); }

class Mistakes : public ::testing::TestWithParam<MistakeCase> {};

// Every mistake gives no options and exit code 2, and the message must say what went wrong.
TEST_P(Mistakes, EndWithCode2AndSayWhy) {
    const ParsedCommandLine parsed = parse(GetParam().args);
    EXPECT_FALSE(parsed.options);
    EXPECT_EQ(parsed.exitCode, 2);
    EXPECT_THAT(parsed.message.toStdString(), HasSubstr(GetParam().said));
}

// The cases cover a screen that is not WxH, one wider than tall, and a value left out. They also
// cover an address without http or https, an unknown option and a stray argument.
INSTANTIATE_TEST_SUITE_P(CallerOptions, Mistakes,
                         ::testing::Values(MistakeCase{{"--screen", "big"}, "--screen wants WxH"},
                                           MistakeCase{{"--screen", "1024x600"}, "--screen is the portrait screen"},
                                           MistakeCase{{"--screen", "668x667"}, "the window scales it to any window"},
                                           MistakeCase{{"--screen"}, "screen"},
                                           MistakeCase{{"--server-url", "ftp://host"},
                                                       "--server-url wants an http:// or https:// address"},
                                           MistakeCase{{"--site-url", "kuglesalen"}, "--site-url wants"},
                                           MistakeCase{{"--colour", "red"}, "colour"},
                                           MistakeCase{{"extra"}, "Unexpected argument: extra"}));

// --help gives no options but exit code 0. The help text must name every option with its argument
// and the BANKO_SECRET variable.
TEST(CallerOptions, HelpListsEveryOptionAndLeavesWithoutError) {
    const ParsedCommandLine parsed = parse({"--help"});
    EXPECT_FALSE(parsed.options);
    EXPECT_EQ(parsed.exitCode, 0);
    const std::string help = parsed.message.toStdString();
    for (const char* option :
         {"Usage: banko-caller", "--screen <WxH>", "--server-url <URL>", "--site-url <URL>", "--secret-file <FILE>",
          "--fullscreen", "--quit-after-first-frame", "--version", "--help", "BANKO_SECRET"}) {
        EXPECT_THAT(help, HasSubstr(option));
    }
}

// --version still wins after a valid --screen. The message must equal the shared version line for
// this program's name, with nothing added.
TEST(CallerOptions, VersionGivesTheVersionLineAndLeavesWithoutError) {
    const ParsedCommandLine parsed = parse({"--screen", "320x480", "--version"});
    EXPECT_FALSE(parsed.options);
    EXPECT_EQ(parsed.exitCode, 0);
    EXPECT_EQ(parsed.message.toStdString(), versionText("banko-caller"));
}

}  // namespace
}  // namespace banko
