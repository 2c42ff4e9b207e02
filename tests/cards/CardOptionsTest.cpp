// banko-cards' options: values, defaults and every refusal.
#include "cards/CardOptions.h"

#include "cards/CardAddress.h"

#include <gtest/gtest.h>

namespace banko::cards {
namespace {

TEST(CardOptionsTest, ValuesInBothFormsAndDefaults) {
    // With no arguments: one strip, from strip 1, into Bankoplader.pdf. An empty key file means
    // none was named.
    Expected<CardOptions> parsed = parseCardOptions({});
    ASSERT_TRUE(parsed.ok()) << parsed.error();
    EXPECT_EQ(parsed->strips, 1);
    EXPECT_EQ(parsed->firstStrip, 1);
    EXPECT_EQ(parsed->output, "Bankoplader.pdf");
    EXPECT_EQ(parsed->keyFile, "");

    // Options take their value as the next argument or after '='. -o is the short form of
    // --output.
    parsed = parseCardOptions({"--strips", "25", "--first-strip=42", "-o", "out.pdf", "--hall", "Kuglesalen Øst",
                               "--key-file=/etc/banko/hall.key"});
    ASSERT_TRUE(parsed.ok()) << parsed.error();
    EXPECT_EQ(parsed->strips, 25);
    EXPECT_EQ(parsed->firstStrip, 42);
    EXPECT_EQ(parsed->output, "out.pdf");
    EXPECT_EQ(parsed->hall, "Kuglesalen Øst");
    EXPECT_EQ(parsed->keyFile, "/etc/banko/hall.key");

    // Strips 9990 to 9999 end exactly at the last serial; one strip more is refused below.
    parsed = parseCardOptions({"--first-strip", "9990", "--strips", "10"});
    EXPECT_TRUE(parsed.ok()) << parsed.error();
    // --help and --version are answered even beside a value that would otherwise be refused.
    EXPECT_TRUE(parseCardOptions({"--strips", "0", "--help"})->help);
    parsed = parseCardOptions({"--strips", "0", "--version"});
    EXPECT_TRUE(parsed.ok()) << parsed.error();
    EXPECT_TRUE(parsed->version);
    // --new-key takes the path of the key file to make.
    EXPECT_EQ(parseCardOptions({"--new-key", "k"})->newKeyFile, "k");
    EXPECT_FALSE(parseCardOptions({})->list);
    // --list still takes the strip options.
    parsed = parseCardOptions({"--list", "--strips", "3"});
    ASSERT_TRUE(parsed.ok()) << parsed.error();
    EXPECT_TRUE(parsed->list);
    EXPECT_EQ(parsed->strips, 3);
    EXPECT_EQ(parsed->playersUrl, "") << "no code on the cards unless asked for";
}

// The players' page as the code on a card names it; the card's address is put after it.
TEST(CardOptionsTest, PlayersUrlIsTakenWithoutItsTrailingSlash) {
    // A trailing slash is dropped, so the card's address has a single slash before '?'. Paths,
    // ports and bracketed IPv6 hosts stay as given.
    const struct {
        const char* given;
        const char* taken;
    } cases[] = {
        {"https://banko.hall.example", "https://banko.hall.example"},
        {"https://banko.hall.example/", "https://banko.hall.example"},
        {"http://192.168.1.20:8080", "http://192.168.1.20:8080"},
        {"http://[fd00::20]:8080/banko/", "http://[fd00::20]:8080/banko"},
        {"https://hall.example/banko_spil", "https://hall.example/banko_spil"},
    };
    for (const auto& c : cases) {
        const Expected<CardOptions> parsed = parseCardOptions({"--players-url", c.given});
        ASSERT_TRUE(parsed.ok()) << c.given << ": " << parsed.error();
        EXPECT_EQ(parsed->playersUrl, c.taken);
        // Strip 12, card 3 is written as 0012-3.
        EXPECT_EQ(cardAddress(parsed->playersUrl, Serial{12, 3}, "K7MX"),
                  std::string(c.taken) + "/?card=0012-3&code=K7MX");
    }
}

struct RefusalCase {
    std::vector<std::string> args;
    std::string inError;
};

TEST(CardOptionsTest, RefusesWhatCannotBePrinted) {
    // Counts must be whole numbers that fit; "10x" and a value too big for a number both fail.
    // There must be at least one strip, the first strip must be 1 to 9999, and no strip may pass
    // 9999: --strips 10000 from strip 1 would end on strip 10000.
    const RefusalCase cases[] = {
        {{"--strips", "0"}, "--strips must be at least 1"},
        {{"--strips", "-3"}, "--strips must be at least 1"},
        {{"--strips", "ten"}, "whole number"},
        {{"--strips", "10x"}, "whole number"},
        {{"--strips", "99999999999"}, "whole number"},
        {{"--strips"}, "--strips needs a value"},
        {{"--first-strip", "0"}, "--first-strip must be between 1 and 9999"},
        {{"--first-strip", "10000"}, "--first-strip must be between 1 and 9999"},
        {{"--first-strip", "9990", "--strips", "11"}, "go past the last serial"},
        {{"--strips", "10000"}, "go past the last serial"},
        {{"-o"}, "-o needs a value"},
        {{"--output="}, "--output needs a value"},
        {{"--hall", ""}, "--hall needs a value"},
        {{"--key-file"}, "--key-file needs a value"},
        {{"--key", "secret"}, "unknown option --key"},
        {{"extra"}, "unknown option extra"},
        {{"--list", "-o", "cards.pdf"}, "leave out -o"},
        {{"--list=yes"}, "unknown option --list=yes"},
        {{"--list", "--strips", "0"}, "--strips must be at least 1"},
        {{"--players-url", "banko.hall.example"}, "must start with http:// or https://"},
        {{"--players-url", "ftp://banko.hall.example"}, "must start with http:// or https://"},
        {{"--players-url", "https://"}, "it has no host"},
        {{"--players-url", "https://:8080"}, "it has no host"},
        {{"--players-url", "https://banko.hall.example/?game=123456"}, "no ? or #"},
        {{"--players-url", "https://banko.hall.example#top"}, "a character a host cannot have"},
        {{"--players-url", "https://banko hall.example"}, "a character a host cannot have"},
        {{"--players-url", "https://user@banko.hall.example"}, "a character a host cannot have"},
        {{"--players-url", "https://banko.hall.example:80a"}, "its port is not a number"},
        {{"--players-url", "http://[::1:8080"}, "no closing ]"},
        {{"--players-url", "https://banko.hall.example/" + std::string(50, 'a')}, "too long for the code on a card"},
        {{"--players-url", "https://banko.hall.example", "--list"}, "--list prints none"},
    };
    // Each case must be refused, and its message must hold the phrase. Options that need a value
    // are refused without one, also as "--output=" or an empty next argument. There is no --key
    // option. --list takes no value and refuses -o and --players-url. The players' address needs
    // http or https and a host, has no ? or #, and must be short enough for the card's code.
    for (const auto& [args, inError] : cases) {
        const Expected<CardOptions> parsed = parseCardOptions(args);
        ASSERT_FALSE(parsed.ok()) << testing::PrintToString(args);
        EXPECT_NE(parsed.error().find(inError), std::string::npos)
            << testing::PrintToString(args) << " gave \"" << parsed.error() << '"';
    }
}

TEST(CardOptionsTest, UsageNamesEveryOption) {
    // The usage text names every option and the environment variable, so a new option must be
    // added there too.
    const std::string usage = cardUsage();
    for (const char* option : {"--strips", "--first-strip", "-o", "--hall", "--key-file", "BANKO_CARD_KEY", "--list",
                               "--new-key", "--players-url", "--version", "--help"})
        EXPECT_NE(usage.find(option), std::string::npos) << option;
}

}  // namespace
}  // namespace banko::cards
