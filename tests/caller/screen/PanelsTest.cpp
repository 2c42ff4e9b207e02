// What opens over the screen: the new-game confirmation, the check board, the interval and
// message panels, the message's way to the players, and the fade-ins.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "caller/support/CallerHarness.h"

namespace banko {
namespace {

using test::LaunchedCaller;

class PanelsTest : public ::testing::Test {
protected:
    // The label with tag 0 that titles a panel.
    static std::string titleOf(const View& panel) {
        for (const auto& child : panel.subviews()) {
            if (child->tag == 0 && child->kind() == ViewKind::Label) return static_cast<Label&>(*child).text;
        }
        return "<no title>";
    }
    // True only when the panel exists and hangs directly on the root view.
    bool attached(const std::shared_ptr<ScrollView>& panel) {
        return panel && panel->superview() == &c.vc().rootView();
    }

    FakePlatform p;
    LaunchedCaller c{p};
};

// Random index 3 draws 4 from 1 to 90. One number is called, the calling is paused, and then the
// new-game alert is tested.
TEST_F(PanelsTest, TheNewGameConfirmationAsksInDanishAndOnlyJaStartsANewGame) {
    p.random.indices = {3};
    c.press(tag::startPause);
    c.tick();
    c.press(tag::startPause);
    const size_t requests = p.http.exchanges.size();

    c.press(tag::newGame);
    ASSERT_EQ(p.alerts.presented.size(), 1u);
    const Alert& alert = p.alerts.presented[0];
    EXPECT_EQ(alert.title, "Nyt spil?");
    EXPECT_EQ(alert.message, "Dette spil slettes og et nyt kan begynde");
    EXPECT_EQ(alert.preferredStyle, 1);
    ASSERT_EQ(alert.actions.size(), 2u);
    EXPECT_EQ(alert.actions[0].title, "Ja");
    EXPECT_EQ(alert.actions[0].style, 0);
    EXPECT_EQ(alert.actions[1].title, "Nej");
    EXPECT_EQ(alert.actions[1].style, 0);

    // Nej keeps the called number and the remaining count of 89, and sends no request.
    ASSERT_TRUE(p.alerts.tap("Nej"));
    EXPECT_EQ(c.g().arrUsedNumbers, std::vector<int64_t>{4});
    EXPECT_EQ(c.label(3), "(89)");
    EXPECT_EQ(p.http.exchanges.size(), requests);

    c.press(tag::newGame);
    // Ja refills all 90 numbers and sends one post to BankoDelete.php.
    ASSERT_TRUE(p.alerts.tap("Ja"));
    EXPECT_TRUE(c.g().arrUsedNumbers.empty());
    EXPECT_EQ(c.g().arrAllNumbers.size(), 90u);
    EXPECT_EQ(c.label(3), "(da 90)");
    EXPECT_EQ(test::postsTo(p, "BankoDelete.php").size(), 1u);
}

TEST_F(PanelsTest, TheCheckBoardMarksTheCalledNumbersAndFadesIn) {
    // Index 6 draws 7. Index 40 then counts among the 89 numbers left, and since 7 is gone, every
    // number above it moves down one place, so index 40 gives 42.
    p.random.indices = {6, 40};  // 7, then 42
    c.press(tag::startPause);
    c.tick(18);
    c.press(tag::startPause);
    ASSERT_EQ(c.g().arrUsedNumbers, (std::vector<int64_t>{7, 42}));

    // Cell tags are 400 plus the number, so 401 to 490 hold the numbers 1 to 90.
    c.press(tag::checkBoard);
    EXPECT_TRUE(c.g().boolCheckShown);
    ASSERT_TRUE(attached(c.g().viewCheck));
    EXPECT_EQ(c.g().viewCheck->alpha, 0.0);
    const Color called = Color::rgb255(100, 255, 100);
    for (int n = 1; n <= 90; ++n) {
        Label* cell = asLabel(c.vc().rootView().viewWithTag(400 + n));
        ASSERT_NE(cell, nullptr) << n;
        if (n == 7 || n == 42) {
            EXPECT_EQ(cell->backgroundColor, called) << n;
        } else {
            EXPECT_FALSE(cell->backgroundColor.has_value()) << n;
        }
    }

    p.mainQueue.drain();
    ASSERT_EQ(p.animator.animations.size(), 1u);
    EXPECT_EQ(p.animator.animations[0].view, c.g().viewCheck.get());
    EXPECT_EQ(p.animator.animations[0].toAlpha, 1.0);
    EXPECT_EQ(p.animator.animations[0].seconds, 1.0);

    // A second press removes the board from the root view.
    c.press(tag::checkBoard);
    EXPECT_FALSE(c.g().boolCheckShown);
    EXPECT_FALSE(attached(c.g().viewCheck));
    EXPECT_FALSE(c.onScreen(401));
}

// The board opens while paused, and starting the calling leaves it up. While calling, a press
// closes the board and a further press does not reopen it.
TEST_F(PanelsTest, TheCheckBoardCannotOpenWhileCallingAndAPressThenClosesIt) {
    c.press(tag::checkBoard);
    ASSERT_TRUE(c.g().boolCheckShown);
    c.press(tag::startPause);  // starting leaves the board on the screen
    EXPECT_TRUE(attached(c.g().viewCheck));

    c.press(tag::checkBoard);
    EXPECT_FALSE(c.g().boolCheckShown);
    EXPECT_FALSE(c.onScreen(400));
    c.press(tag::checkBoard);
    EXPECT_FALSE(c.g().boolCheckShown);
    EXPECT_FALSE(c.onScreen(400));

    // Once paused again, a press builds a new board.
    c.press(tag::startPause);  // paused: the board opens again, afresh
    c.press(tag::checkBoard);
    EXPECT_TRUE(c.g().boolCheckShown);
    EXPECT_TRUE(c.onScreen(490));
}

// While one of the interval or message panels is open, pressing the other's button does nothing,
// and pressing interval again keeps the same panel. Choosing a number of seconds closes it.
TEST_F(PanelsTest, TheIntervalAndMessagePanelsExcludeEachOther) {
    c.press(tag::interval);
    const auto interval = c.g().viewSeconds;
    ASSERT_TRUE(attached(interval));
    EXPECT_EQ(titleOf(*interval), "Vælg sekunder mellem numrene.");
    EXPECT_EQ(interval->frame, (Rect{0, 70, 375, 150}));
    EXPECT_EQ(interval->backgroundColor, Color::rgb255(200, 200, 255));
    c.press(tag::message);
    c.press(tag::interval);
    EXPECT_EQ(c.g().viewMessage, nullptr);
    EXPECT_EQ(c.g().viewSeconds, interval);  // not built again
    EXPECT_FALSE(c.onScreen(901));

    c.press(tag::seconds14);
    c.press(tag::message);
    const auto message = c.g().viewMessage;
    ASSERT_TRUE(attached(message));
    EXPECT_EQ(titleOf(*message), "Besked til spillerne");
    EXPECT_EQ(message->frame, (Rect{0, 90, 375, 250}));
    EXPECT_EQ(message->backgroundColor, Color::rgb255(200, 200, 200));
    c.press(tag::interval);
    EXPECT_EQ(c.g().viewSeconds, interval);
    EXPECT_FALSE(attached(interval));
    EXPECT_FALSE(c.onScreen(602));

    // The check board stands with either.
    c.press(tag::checkBoard);
    EXPECT_TRUE(c.g().boolCheckShown);
    EXPECT_TRUE(attached(message));
}

// The first nine rows are interval buttons and the rest are message buttons. The interval rows
// step 75 across from x 50, and 62.5 across from x 37.5.
TEST_F(PanelsTest, ThePanelButtonsStandWhereTheScreenWidthPutsThem) {
    const struct {
        int tag;
        const char* image;
        Rect frame;
    } buttons[] = {
        {602, "6", {50, 25, 50, 50}},        {603, "7", {125, 25, 50, 50}},
        {604, "8", {200, 25, 50, 50}},       {605, "10", {275, 25, 50, 50}},
        {606, "12", {37.5, 75, 50, 50}},     {607, "14", {100, 75, 50, 50}},
        {608, "16", {162.5, 75, 50, 50}},    {609, "18", {225, 75, 50, 50}},
        {610, "20", {287.5, 75, 50, 50}},    {901, "Message6", {75, 70, 75, 75}},
        {902, "Cancel4", {225, 70, 75, 75}}, {911, "txt1", {0, 170, 75, 75}},
        {912, "txt2", {93.75, 170, 75, 75}}, {913, "txt3", {206.25, 170, 75, 75}},
        {914, "txt4", {300, 170, 75, 75}},   {915, "txtD", {168.75, 140, 37.5, 37.5}},
    };
    c.press(tag::interval);
    for (int i = 0; i < 9; ++i) {
        Button* b = asButton(c.g().viewSeconds->viewWithTag(buttons[i].tag));
        ASSERT_NE(b, nullptr) << buttons[i].tag;
        EXPECT_EQ(b->imageName, buttons[i].image);
        EXPECT_EQ(b->frame, buttons[i].frame) << buttons[i].tag;
        EXPECT_EQ(b->alpha, 1.0);
    }
    // seconds6 closes the interval panel so that the message panel can open.
    c.press(tag::seconds6);
    c.press(tag::message);
    for (size_t i = 9; i < std::size(buttons); ++i) {
        Button* b = asButton(c.g().viewMessage->viewWithTag(buttons[i].tag));
        ASSERT_NE(b, nullptr) << buttons[i].tag;
        EXPECT_EQ(b->imageName, buttons[i].image);
        EXPECT_EQ(b->frame, buttons[i].frame) << buttons[i].tag;
    }
}

// The field's text only counts once it is accepted: until then the update still sends an empty
// item4.
TEST_F(PanelsTest, AnAcceptedMessageReachesTheNextUpdateAndWriteAndReopensInTheField) {
    c.press(tag::message);
    TextField* field = c.g().txtMessage.get();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->superview(), c.g().viewMessage.get());
    EXPECT_EQ(field->placeholder, "Skriv her");
    EXPECT_EQ(field->text, "");
    field->text = "Kaffe i pausen";
    c.tick();
    EXPECT_EQ(test::postsTo(p, "BankoUpdate.php").back().at("item4"), "");  // not yet accepted

    // Accepting stores the text in strPlayerMessage and closes the panel; the single update post
    // so far comes from the earlier tick.
    c.press(tag::acceptMessage);
    EXPECT_EQ(c.g().strPlayerMessage, "Kaffe i pausen");
    EXPECT_FALSE(c.g().boolPanelOpen);
    EXPECT_FALSE(attached(c.g().viewMessage));
    EXPECT_EQ(p.http.sentTo("BankoUpdate.php").size(), 1u);  // nothing sent by the accept itself
    // The stored message rides on the next BankoUpdate.php post as item4 and on the next
    // BankoWrite.php post as item5.
    c.press(tag::startPause);
    c.tick();
    EXPECT_EQ(test::postsTo(p, "BankoUpdate.php").back().at("item4"), "Kaffe i pausen");
    EXPECT_EQ(test::postsTo(p, "BankoWrite.php").back().at("item5"), "Kaffe i pausen");

    // Each opening builds a new field, filled with the stored message.
    c.press(tag::message);
    EXPECT_NE(c.g().txtMessage.get(), field);  // a new field at every opening
    EXPECT_EQ(c.g().txtMessage->text, "Kaffe i pausen");
}

// Drop clears the stored message even though the field holds other text, and the next update sends
// an empty item4.
TEST_F(PanelsTest, DropWithdrawsTheMessageWhateverTheFieldHolds) {
    c.g().strPlayerMessage = "gammel besked";
    c.press(tag::message);
    EXPECT_EQ(c.g().txtMessage->text, "gammel besked");
    c.g().txtMessage->text = "ny tekst";
    c.press(tag::dropMessage);
    EXPECT_EQ(c.g().strPlayerMessage, "");
    EXPECT_FALSE(c.g().boolPanelOpen);
    EXPECT_FALSE(attached(c.g().viewMessage));
    c.tick();
    EXPECT_EQ(test::postsTo(p, "BankoUpdate.php").back().at("item4"), "");
    c.press(tag::message);
    EXPECT_EQ(c.g().txtMessage->text, "");
}

// Each ready-made button replaces whatever the field holds, and clearField empties it; none of
// them stores a message.
TEST_F(PanelsTest, ReadyMadeTextsFillTheFieldAndOnlyAcceptSendsThem) {
    const struct {
        tag::ButtonTag tag;
        const char* text;
    } texts[] = {
        {tag::readyMadeText1, "BANKO anuleret, vi fortsætter spillet!"},
        {tag::readyMadeText2, "Vi holder en pause og start igen kl "},
        {tag::readyMadeText3, "Vi tager lige 5 minutters pause!"},
        {tag::readyMadeText4, "Undskyld ventetiden, jeg checker spilleplader for dem som har BANKO."},
        {tag::clearField, ""},
    };
    c.press(tag::message);
    for (const auto& t : texts) {
        c.g().txtMessage->text = "typed";
        c.press(t.tag);
        EXPECT_EQ(c.g().txtMessage->text, t.text) << t.tag;
        EXPECT_EQ(c.g().strPlayerMessage, "") << t.tag;
    }

    // The second text ends in "kl ", so a time typed after it completes the sentence before it is
    // accepted.
    c.press(tag::readyMadeText2);
    c.g().txtMessage->text += "20.30";
    c.press(tag::acceptMessage);
    EXPECT_EQ(c.g().strPlayerMessage, "Vi holder en pause og start igen kl 20.30");
    c.tick();
    EXPECT_EQ(test::postsTo(p, "BankoUpdate.php").back().at("item4"), "Vi holder en pause og start igen kl 20.30");
}

// The message panel is not open, so the parent is null; the field is still made and kept in
// txtMessage, just not attached.
TEST_F(PanelsTest, TheMessageFieldIsMadeEvenWithoutAPanelToHoldIt) {
    const auto field = c.units().messagePanel.addMessageField(Rect{1, 30, 375, 30}, c.g().viewMessage.get());
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(c.g().txtMessage, field);
    EXPECT_EQ(field->superview(), nullptr);
    EXPECT_EQ(field->frame, (Rect{1, 30, 375, 30}));
    EXPECT_EQ(field->fontSize, 15.0);
    EXPECT_EQ(field->borderStyle, 3);
    EXPECT_EQ(field->autocorrectionType, 2);
    EXPECT_EQ(field->keyboardType, 0);
    EXPECT_EQ(field->clearButtonMode, 1);
    EXPECT_EQ(field->contentVerticalAlignment, 0);

    // Given the root view as parent, the field is attached there.
    const auto onRoot = c.units().messagePanel.addMessageField(Rect{0, 0, 10, 10}, &c.vc().rootView());
    EXPECT_EQ(onRoot->superview(), &c.vc().rootView());
}

// Every panel is built transparent, and its fade is only queued, so no animation exists until the
// main queue runs. The fades then run in the order the panels opened, each lasting 1 second and
// ending at alpha 1.
TEST_F(PanelsTest, EveryPanelStartsTransparentAndFadesInOnceThePressIsHandled) {
    c.press(tag::interval);
    c.press(tag::seconds6);
    c.press(tag::message);
    c.press(tag::checkBoard);
    EXPECT_EQ(c.g().viewSeconds->alpha, 0.0);
    EXPECT_EQ(c.g().viewMessage->alpha, 0.0);
    EXPECT_EQ(c.g().viewCheck->alpha, 0.0);
    EXPECT_TRUE(p.animator.animations.empty());

    p.mainQueue.drain();
    ASSERT_EQ(p.animator.animations.size(), 3u);
    EXPECT_EQ(p.animator.animations[0].view, c.g().viewSeconds.get());
    EXPECT_EQ(p.animator.animations[1].view, c.g().viewMessage.get());
    EXPECT_EQ(p.animator.animations[2].view, c.g().viewCheck.get());
    for (const auto& a : p.animator.animations) {
        EXPECT_EQ(a.toAlpha, 1.0);
        EXPECT_EQ(a.seconds, 1.0);
    }
}

// A fade block reads the panel held when it runs. With no panel it animates nothing. Two blocks
// queued across a close and reopen both fade the newest board, leaving the first board at alpha 0.
TEST_F(PanelsTest, AFadeInFadesThePanelHeldWhenItRunsAndNothingWithoutOne) {
    c.units().checkBoard.fadeInCheck();
    c.units().intervalPanel.fadeInSeconds();
    c.units().messagePanel.fadeInMessage();
    p.mainQueue.drain();
    EXPECT_TRUE(p.animator.animations.empty());

    c.press(tag::checkBoard);
    const auto first = c.g().viewCheck;
    c.press(tag::checkBoard);
    c.press(tag::checkBoard);  // a new board before the first block ran
    ASSERT_NE(c.g().viewCheck, first);
    p.mainQueue.drain();
    ASSERT_EQ(p.animator.animations.size(), 2u);
    EXPECT_EQ(p.animator.animations[0].view, c.g().viewCheck.get());
    EXPECT_EQ(p.animator.animations[1].view, c.g().viewCheck.get());
    EXPECT_EQ(first->alpha, 0.0);
}

// Each language gets a fresh platform and caller. The interval title changes with the language,
// while the message title and the new-game alert stay in Danish.
TEST(PanelsLanguageTest, OnlyTheIntervalTitleFollowsTheDeviceLanguage) {
    const struct {
        const char* code;
        const char* intervalTitle;
    } cases[] = {
        {"nb", "Velg sekunder mellom tall."},
        {"en", "Select seconds between numbers."},
    };
    for (const auto& lang : cases) {
        FakePlatform p;
        p.device.language = lang.code;
        LaunchedCaller c(p);
        c.press(tag::interval);
        // The title is the first subview of the interval panel.
        Label* title = asLabel(c.g().viewSeconds->subviews().at(0).get());
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->text, lang.intervalTitle) << lang.code;
        c.press(tag::seconds6);
        c.press(tag::message);
        Label* messageTitle = asLabel(c.g().viewMessage->subviews().at(0).get());
        ASSERT_NE(messageTitle, nullptr);
        EXPECT_EQ(messageTitle->text, "Besked til spillerne") << lang.code;
        c.press(tag::newGame);
        ASSERT_EQ(p.alerts.presented.size(), 1u);
        EXPECT_EQ(p.alerts.presented[0].title, "Nyt spil?") << lang.code;
        EXPECT_EQ(p.alerts.presented[0].actions.at(0).title, "Ja") << lang.code;
        EXPECT_EQ(p.alerts.presented[0].actions.at(1).title, "Nej") << lang.code;
    }
}

}  // namespace
}  // namespace banko
