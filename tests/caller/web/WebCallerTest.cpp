// The page's presses, keys and typing reach the caller's one button action as a touch would.
#include "caller/web/WebCaller.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "caller/screen/ButtonSpec.h"
#include "caller/screen/ViewTags.h"
#include "platform/fake/Fakes.h"

namespace banko {
namespace {

// A web caller over its own fake platform, started as soon as it is built. The platform is
// declared first, so it exists when the caller takes its services.
struct CallerOnPage {
    CallerOnPage() { caller.start(); }
    CallerState& g() { return caller.controller().state(); }
    FakePlatform p;
    WebCaller caller{p.services(), ServerConfig{"https://game.test", "https://site.test", "83kwzt5hn6"}, nullptr};
};

TEST(WebCaller, APressActsOnlyOnAButtonATouchWouldReach) {
    CallerOnPage page;
    // Starting schedules exactly one timer.
    EXPECT_EQ(page.p.timer.timers.size(), 1u) << "started: the clock is scheduled";
    page.caller.press(tag::gameMode);
    EXPECT_EQ(page.g().intGameMode, 1);

    // The check board shows only once the main queue has drained.
    page.caller.press(tag::checkBoard);
    page.p.mainQueue.drain();
    ASSERT_TRUE(page.g().boolCheckShown);
    // A press is aimed as a touch would be: the game mode's button still has its tag, but the
    // board over it takes the touch, so nothing changes.
    page.caller.press(tag::gameMode);
    EXPECT_EQ(page.g().intGameMode, 1) << "the check board lies over the game mode's button";
    // The same press on the board's own button closes it at once, with no drain.
    page.caller.press(tag::checkBoard);
    EXPECT_FALSE(page.g().boolCheckShown);

    // A label, and a tag that no view has, both leave the state as it was.
    page.caller.press(tag::numberDisplay);
    page.caller.press(12345);
    EXPECT_EQ(page.g().intGameMode, 1) << "a label or an unknown tag presses nothing";
}

TEST(WebCaller, KeysPressByTheCallersRuleAndTypingGoesIntoTheField) {
    CallerOnPage page;
    // pressKey returns whether some button took the key.
    EXPECT_TRUE(page.caller.pressKey(spaceKey));
    EXPECT_TRUE(page.g().boolRunning);
    EXPECT_FALSE(page.caller.pressKey('X')) << "no button has X";
    EXPECT_FALSE(page.caller.pressKey('7')) << "a digit presses nothing with no pad open";
    EXPECT_FALSE(page.caller.pressKey(escapeKey)) << "no panel to close";

    EXPECT_TRUE(page.caller.pressKey('M'));
    // The panel fades in through the main queue. After the drain its field is the last child's
    // second child in the written tree, and its id is taken from there.
    page.p.mainQueue.drain();
    const nlohmann::json tree = nlohmann::json::parse(page.caller.viewTree());
    const uint64_t field = tree["root"]["children"].back()["children"][1]["id"];
    // Only a field takes text: the root's id and an id no view has both return false.
    EXPECT_TRUE(page.caller.setFieldText(field, "Vi holder en pause og start igen kl 20.30"));
    EXPECT_FALSE(page.caller.setFieldText(tree["root"]["id"], "not a field"));
    EXPECT_FALSE(page.caller.setFieldText(999999, "no such view"));
    // Accepting copies the field's text into strPlayerMessage.
    page.caller.press(tag::acceptMessage);
    EXPECT_EQ(page.g().strPlayerMessage, "Vi holder en pause og start igen kl 20.30");

    // On a second open, Escape is refused until the drain has shown the panel. After the drain,
    // Esc drops the message, leaving it empty, and closes the panel.
    EXPECT_TRUE(page.caller.pressKey('M'));
    EXPECT_FALSE(page.caller.pressKey(escapeKey)) << "the panel is not faded in yet";
    page.p.mainQueue.drain();
    EXPECT_TRUE(page.caller.pressKey(escapeKey)) << "Esc drops the message and closes the panel";
    EXPECT_EQ(page.g().strPlayerMessage, "");
    EXPECT_FALSE(page.g().boolPanelOpen);
}

// The browser has no card key of its own: the card check takes the pad's keys and asks the game
// server, whose answer (here: no key set up there) gives the panel its line.
TEST(WebCaller, TheCardCheckTakesItsKeysAndAsksTheGameServer) {
    CallerOnPage page;
    // The card check's status line, read afresh on each call.
    const auto line = [&] {
        return asLabel(page.caller.controller().rootView().viewWithTag(tag::cardCheckLine))->text;
    };
    EXPECT_TRUE(page.caller.pressKey('K'));
    page.p.mainQueue.drain();
    ASSERT_TRUE(page.g().boolCardCheckShown);
    EXPECT_EQ(line(), "Skriv pladens nummer");

    // The backspace takes back the 9, leaving 123.
    for (const char key : {'1', '2', '3', '9', backspaceKey}) EXPECT_TRUE(page.caller.pressKey(key)) << key;
    EXPECT_EQ(page.g().txtSerial->text, "123");
    // Setting the field directly puts in a character the pad cannot type. Enter then shows the
    // form a serial must have and sends no request.
    page.g().txtSerial->text = "12x";
    EXPECT_TRUE(page.caller.pressKey(enterKey));
    EXPECT_EQ(line(), "Skriv pladens nummer som 0012-3");
    EXPECT_TRUE(page.p.http.sentTo("BankoCard.php").empty()) << "a malformed serial asks nobody";

    // A well-formed serial shows the fetching line and sends exactly one request to BankoCard.php.
    page.g().txtSerial->text = "0012-3";
    EXPECT_TRUE(page.caller.pressKey(enterKey));
    EXPECT_EQ(line(), "Henter pladen …");
    const auto asked = page.p.http.sentTo("BankoCard.php");
    ASSERT_EQ(asked.size(), 1u);
    // The exchange is answered by its index, found as the returned pointer's distance from the
    // start of `exchanges`. A 501 with an empty object gives the no-key line.
    page.p.http.respond(static_cast<size_t>(asked[0] - page.p.http.exchanges.data()), HttpResult::reply(501, "{}"));
    page.p.mainQueue.drain();
    EXPECT_EQ(line(), "Der er ikke sat nogen pladenøgle op") << "the server has no key";

    EXPECT_TRUE(page.caller.pressKey(escapeKey)) << "the panel's own close button";
    EXPECT_FALSE(page.g().boolCardCheckShown);
    // Closing the check leaves the clock stopped, as it was before the check opened.
    EXPECT_FALSE(page.g().boolRunning) << "the check starts nothing";
}

}  // namespace
}  // namespace banko
