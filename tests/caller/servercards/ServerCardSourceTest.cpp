// The card check of a caller without a card key of its own: the game server is asked, with the
// caller's secret in a header, and each answer, or none, gives the panel its line.
#include <gtest/gtest.h>

#include <string>

#include "caller/support/CallerHarness.h"

namespace banko {
namespace {

using test::LaunchedCaller;

const std::string kCardUrl = "https://game.test/Kuglesalen/Spille/BankoCard.php";
const std::string kFoundReply = R"({"serial":"0012-3","rows":[[1,12,25,47,80],[5,19,33,61,72],[8,28,44,56,90]]})";

class ServerCardSourceTest : public ::testing::Test {
protected:
    ServerCardSourceTest() {
        c.press(tag::cardCheck);
        // A mark that neither outcome of the link writes, so "unchanged" is visible.
        indicator().imageName = "untouched";
    }

    Button& indicator() { return *asButton(c.vc().rootView().viewWithTag(tag::serverLink)); }
    std::string line() { return c.label(tag::cardCheckLine); }

    // Types the serial and looks it up (Enter); the index of the card request it sent.
    size_t ask(const std::string& typed) {
        c.g().txtSerial->text = typed;
        c.press(tag::padLookUp);
        const auto sent = p.http.sentTo("BankoCard.php");
        EXPECT_FALSE(sent.empty()) << "no card request for " << typed;
        for (size_t i = 0; i < p.http.exchanges.size(); ++i)
            if (!sent.empty() && &p.http.exchanges[i] == sent.back()) return i;
        return 0;
    }
    void answer(size_t index, HttpResult result) {
        p.http.respond(index, std::move(result));
        p.mainQueue.drain();
    }

    FakePlatform p;
    LaunchedCaller c{p};
};

TEST_F(ServerCardSourceTest, TheRequestCarriesTheSerialInItsFormAndTheSecretInItsHeaderOnly) {
    const HttpRequest& request = p.http.exchanges.at(ask("12-3")).request;
    EXPECT_EQ(request.url, kCardUrl);
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.body, "card=0012-3") << "the serial as printed, the secret nowhere in the form";
    using Header = std::pair<std::string, std::string>;
    EXPECT_EQ(request.headers, (std::vector<Header>{{"Content-Type", "application/x-www-form-urlencoded"},
                                                    {"X-Banko-Secret", "83kwzt5hn6"}}));
    EXPECT_EQ(line(), "Henter pladen …");
}

TEST_F(ServerCardSourceTest, TheServersCardIsShownWithTheCalledNumbersMarked) {
    c.g().arrUsedNumbers = {1, 12, 25, 47, 80};
    answer(ask("0012-3"), HttpResult::reply(200, kFoundReply));
    EXPECT_EQ(c.label(tag::cardCheckSerial), "Plade 0012-3");
    EXPECT_EQ(line(), "1 række");
    EXPECT_EQ(c.label(tag::cardCheckCell(2, 8)), "90");
    EXPECT_EQ(indicator().imageName, "untouched") << "only a failed request tells of the link";
}

// Each answer, or none, gives its plain line and nothing else; a server out of reach or one that
// refuses the caller also shows on the server indicator, as a failed post does.
TEST_F(ServerCardSourceTest, EachFailureGivesItsPlainLine) {
    struct Case {
        const char* what;
        HttpResult result;
        const char* line;
        const char* indicator;
    };
    const Case cases[] = {
        {"no card by that serial", HttpResult::reply(404, R"({"error":"no card has that serial"})"),
         "Ingen plade har nummeret 0012-3", "untouched"},
        {"no card key on the server", HttpResult::reply(501, "{}"), "Der er ikke sat nogen pladenøgle op", "untouched"},
        {"a wrong secret", HttpResult::reply(403, "forbidden\n"), "Pladen kunne ikke hentes", "wi-fi-off"},
        {"too many wrong secrets", HttpResult::reply(429, "wait\n"), "Pladen kunne ikke hentes", "wi-fi-off"},
        {"a dead server", HttpResult::failure("Connection refused"), "Pladen kunne ikke hentes", "wi-fi-off"},
        {"another card",
         HttpResult::reply(200, R"({"serial":"0012-4","rows":[[1,12,25,47,80],[5,19,33,61,72],[8,28,44,56,90]]})"),
         "Pladen kunne ikke hentes", "wi-fi-off"},
        {"a row short", HttpResult::reply(200, R"({"serial":"0012-3","rows":[[1,12,25,47,80],[5,19,33,61,72]]})"),
         "Pladen kunne ikke hentes", "wi-fi-off"},
        {"a number out of range",
         HttpResult::reply(200, R"({"serial":"0012-3","rows":[[1,12,25,47,80],[5,19,33,61,72],[8,28,44,56,91]]})"),
         "Pladen kunne ikke hentes", "wi-fi-off"},
        {"no JSON", HttpResult::reply(200, "1"), "Pladen kunne ikke hentes", "wi-fi-off"},
    };
    for (const Case& k : cases) {
        indicator().imageName = "untouched";
        answer(ask("0012-3"), k.result);
        EXPECT_EQ(line(), k.line) << k.what;
        EXPECT_EQ(c.label(tag::cardCheckSerial), "") << k.what;
        EXPECT_EQ(indicator().imageName, k.indicator) << k.what;
    }
}

}  // namespace
}  // namespace banko
