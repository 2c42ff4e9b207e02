// The page's presses, keys and typing reach the caller's one button action as a touch would.
#include "caller/web/WebCaller.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "caller/screen/ButtonSpec.h"
#include "caller/screen/ViewTags.h"
#include "platform/fake/Fakes.h"

namespace banko {
namespace {

struct CallerOnPage {
    CallerOnPage() { caller.start(); }
    CallerState& g() { return caller.controller().state(); }
    FakePlatform p;
    WebCaller caller{p.services(), ServerConfig{"https://game.test", "https://site.test", "83kwzt5hn6"}, nullptr};
};

TEST(WebCaller, APressActsOnlyOnAButtonATouchWouldReach) {
    CallerOnPage page;
    EXPECT_EQ(page.p.timer.timers.size(), 1u) << "started: the clock is scheduled";
    page.caller.press(tag::gameMode);
    EXPECT_EQ(page.g().intGameMode, 1);

    page.caller.press(tag::checkBoard);
    page.p.mainQueue.drain();
    ASSERT_TRUE(page.g().boolCheckShown);
    page.caller.press(tag::gameMode);
    EXPECT_EQ(page.g().intGameMode, 1) << "the check board lies over the game mode's button";
    page.caller.press(tag::checkBoard);
    EXPECT_FALSE(page.g().boolCheckShown);

    page.caller.press(tag::numberDisplay);
    page.caller.press(12345);
    EXPECT_EQ(page.g().intGameMode, 1) << "a label or an unknown tag presses nothing";
}

TEST(WebCaller, KeysPressByTheCallersRuleAndTypingGoesIntoTheField) {
    CallerOnPage page;
    EXPECT_TRUE(page.caller.pressKey(spaceKey));
    EXPECT_TRUE(page.g().boolRunning);
    EXPECT_FALSE(page.caller.pressKey('X')) << "no button has X";
    EXPECT_FALSE(page.caller.pressKey(escapeKey)) << "no panel to close";

    EXPECT_TRUE(page.caller.pressKey('M'));
    page.p.mainQueue.drain();
    const nlohmann::json tree = nlohmann::json::parse(page.caller.viewTree());
    const uint64_t field = tree["root"]["children"].back()["children"][1]["id"];
    EXPECT_TRUE(page.caller.setFieldText(field, "Vi holder en pause og start igen kl 20.30"));
    EXPECT_FALSE(page.caller.setFieldText(tree["root"]["id"], "not a field"));
    EXPECT_FALSE(page.caller.setFieldText(999999, "no such view"));
    page.caller.press(tag::acceptMessage);
    EXPECT_EQ(page.g().strPlayerMessage, "Vi holder en pause og start igen kl 20.30");

    EXPECT_TRUE(page.caller.pressKey('M'));
    EXPECT_FALSE(page.caller.pressKey(escapeKey)) << "the panel is not faded in yet";
    page.p.mainQueue.drain();
    EXPECT_TRUE(page.caller.pressKey(escapeKey)) << "Esc drops the message and closes the panel";
    EXPECT_EQ(page.g().strPlayerMessage, "");
    EXPECT_FALSE(page.g().boolPanelOpen);
}

}  // namespace
}  // namespace banko
