// The card check panel: a paper card typed by its serial, shown with the called numbers marked,
// judged for the game mode and said aloud; its keys, its refusals, its card source, and its
// opening on the card of a phone claim.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "caller/support/CallerHarness.h"
#include "caller/support/FakeCardSource.h"

namespace banko {
namespace {

using test::FakeCardSource;
using test::LaunchedCaller;

// Card 0012-3: the rows as the source gives them, five numbers each in their paper columns.
const cards::CardRows kCard = {{{1, 12, 25, 47, 80}, {5, 19, 33, 61, 72}, {8, 28, 44, 56, 90}}};
// The same three rows as flat lists of int64_t, so a test can assign them to arrUsedNumbers whole
// or join several of them.
const std::vector<int64_t> kTopRow = {1, 12, 25, 47, 80};
const std::vector<int64_t> kMiddleRow = {5, 19, 33, 61, 72};
const std::vector<int64_t> kBottomRow = {8, 28, 44, 56, 90};

// Concatenates the lists in the order given and keeps duplicates; for example, joined({kTopRow,
// {5, 17}}) gives 1, 12, 25, 47, 80, 5, 17, which is seven called numbers.
std::vector<int64_t> joined(std::initializer_list<std::vector<int64_t>> parts) {
    std::vector<int64_t> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The cell colours the panel is expected to use: kCalled for a called number, kCompleteRow for
// every number of a complete row, kNumber for a number not yet called, and kBlank for an empty
// paper square.
const Color kCalled = Color::rgb255(100, 255, 100);
const Color kCompleteRow = Color::rgb255(255, 200, 60);
const Color kNumber = Color::rgb255(255, 255, 255);
const Color kBlank = Color::rgb255(200, 190, 170);

// Each test gets its own platform, card source and caller; the constructor files kCard under
// serial "0012-3" before any caller is made, so the first lookup of that serial already finds it.
class CardCheckTest : public ::testing::Test {
protected:
    CardCheckTest() { cards.cards["0012-3"] = kCard; }

    // The caller in a language, with the card source; the panel opened.
    LaunchedCaller& caller(const char* language = "da") {
        // The language is set before the LaunchedCaller is made so that the caller starts in it;
        // each call replaces c with a fresh caller on the same platform p and card source.
        p.device.language = language;
        c = std::make_unique<LaunchedCaller>(p, &cards);
        return *c;
    }
    // Dereferences c, so caller() must already have been called.
    TextField& field() { return *c->g().txtSerial; }
    std::string line() { return c->label(tag::cardCheckLine); }
    // Types into the field as the keyboard does, and looks it up (Enter).
    std::string check(const std::string& typed) {
        field().text = typed;
        c->press(tag::padLookUp);
        return line();
    }
    // Row 0 to 2 and paper column 0 to 8 name one square of the shown card.
    Label* cell(int row, int column) {
        return asLabel(c->vc().rootView().viewWithTag(tag::cardCheckCell(row, column)));
    }

    // p and cards are declared before c, so c is destroyed first and never outlives the platform
    // or the card source it was given.
    FakePlatform p;
    FakeCardSource cards;
    std::unique_ptr<LaunchedCaller> c;
};

// One parameter row: the device language, intGameMode, the numbers called so far, and the exact
// line that must be both shown and spoken.
struct VerdictCase {
    const char* language;
    int64_t mode;
    std::vector<int64_t> called;
    const char* verdict;
};

// gtest prints this for a failing parameter; it gives only the count of called numbers, not the
// numbers themselves.
void PrintTo(const VerdictCase& v, std::ostream* os) {
    *os << v.language << " mode " << v.mode << ", " << v.called.size() << " called: " << v.verdict;
}

class CardVerdicts : public CardCheckTest, public ::testing::WithParamInterface<VerdictCase> {};

// The game state is written after launch but before the panel opens, so the lookup judges the card
// against exactly these numbers and this mode.
TEST_P(CardVerdicts, TheLineJudgesTheCardForTheGameMode) {
    caller(GetParam().language);
    c->g().arrUsedNumbers = GetParam().called;
    c->g().intGameMode = GetParam().mode;
    c->press(tag::cardCheck);
    EXPECT_EQ(check("0012-3"), GetParam().verdict);
    EXPECT_EQ(p.synth.spoken.back(), GetParam().verdict) << "the hall hears the verdict";
}

// In mode 1, with {1, 12, 25, 5, 19, 33, 61} called, the top row lacks 47 and 80 and the middle
// row lacks only 72, so the verdict is "mangler 72". In nb mode 2 with the bottom row complete,
// the top and middle rows each lack all five numbers; the upper one wins, giving "mangler 1, 12,
// 25, 47 og 80". In mode 3 the missing numbers are listed in ascending order.
INSTANTIATE_TEST_SUITE_P(
    Modes, CardVerdicts,
    ::testing::Values(
        // No mode chosen: the rows the card has.
        VerdictCase{"da", 0, {}, "ingen række"}, VerdictCase{"da", 0, joined({kTopRow, {5, 17}}), "1 række"},
        // One row: the row closest to complete, the upper one of two as close.
        VerdictCase{"da", 1, {}, "mangler 1, 12, 25, 47 og 80"},
        VerdictCase{"da", 1, {1, 12, 25, 47, 5, 19, 33, 17, 54}, "mangler 80"},
        VerdictCase{"da", 1, {1, 12, 25, 5, 19, 33, 61}, "mangler 72"}, VerdictCase{"da", 1, kMiddleRow, "1 række"},
        VerdictCase{"da", 1, joined({kTopRow, kMiddleRow}), "2 rækker"},
        // Two rows: the one it lacks besides a complete one.
        VerdictCase{"da", 2, joined({kTopRow, {5, 19, 33, 61}}), "mangler 72"},
        VerdictCase{"da", 2, kTopRow, "mangler 5, 19, 33, 61 og 72"},
        VerdictCase{"da", 2, {1, 12, 25, 47, 5, 19, 33, 61}, "mangler 72 og 80"},
        VerdictCase{"da", 2, joined({kTopRow, kBottomRow}), "2 rækker"},
        // The full card: every number it lacks.
        VerdictCase{"da", 3, joined({kTopRow, kMiddleRow, {8, 28, 44, 56}}), "mangler 90"},
        VerdictCase{"da", 3, joined({kTopRow, {5, 19, 61, 72}, {8, 28, 44, 56}}), "mangler 33 og 90"},
        VerdictCase{"da", 3, joined({kTopRow, kMiddleRow, kBottomRow}), "fuld plade"},
        VerdictCase{"nb", 1, kTopRow, "1 rekke"},
        VerdictCase{"nb", 3, joined({kTopRow, kMiddleRow, kBottomRow}), "full plate"},
        VerdictCase{"nb", 2, kBottomRow, "mangler 1, 12, 25, 47 og 80"}, VerdictCase{"en", 0, {}, "no row"},
        VerdictCase{"en", 2, joined({kTopRow, kMiddleRow}), "2 rows"},
        VerdictCase{"en", 3, joined({kTopRow, {5, 19, 61, 72}, {8, 28, 44, 56}}), "missing 33 and 90"}));

// Runs the whole panel path: open, type on the pad, delete, look up, see the marked card, fade in,
// close and reopen.
TEST_F(CardCheckTest, KOpensThePanelAndThePadTypesLooksUpAndShowsTheCardMarked) {
    caller();
    c->g().arrUsedNumbers = joined({kTopRow, {5, 44, 17}});
    c->g().intGameMode = 1;
    c->press(tag::cardCheck);
    // The panel hangs on the root view and stays transparent until the queued fade-in runs.
    ASSERT_TRUE(c->g().boolCardCheckShown);
    ASSERT_TRUE(c->g().viewCardCheck && c->g().viewCardCheck->superview() == &c->vc().rootView());
    EXPECT_EQ(c->g().viewCardCheck->alpha, 0.0);
    EXPECT_EQ(line(), "Skriv pladens nummer");
    EXPECT_EQ(field().text, "");
    EXPECT_EQ(field().placeholder, "0012-3");

    // The pad types digits only. The five digits "00123" are looked up as "0012-3", as the
    // assertion on cards.asked shows.
    for (tag::ButtonTag key : {tag::padDigit0, tag::padDigit0, tag::padDigit1, tag::padDigit2, tag::padDigit4})
        c->press(key);
    EXPECT_EQ(field().text, "00124");
    c->press(tag::padDelete);
    c->press(tag::padDigit3);
    EXPECT_EQ(field().text, "00123");
    c->press(tag::padLookUp);

    // cards.asked records each serial the source was asked for, in the form it was passed on.
    EXPECT_EQ(cards.asked, std::vector<std::string>{"0012-3"});
    EXPECT_EQ(c->label(tag::cardCheckSerial), "Plade 0012-3");
    EXPECT_EQ(line(), "1 række");
    EXPECT_EQ(field().text, "") << "emptied for the next serial";
    // As on paper: the top row complete, 5 and 44 called, the rest plain, blanks shaded.
    for (int column : {0, 1, 2, 4, 8}) {
        EXPECT_EQ(cell(0, column)->backgroundColor, kCompleteRow) << column;
    }
    EXPECT_EQ(cell(0, 0)->text, "1");
    EXPECT_EQ(cell(0, 8)->text, "80");
    EXPECT_EQ(cell(0, 3)->text, "");
    EXPECT_EQ(cell(0, 3)->backgroundColor, kBlank);
    EXPECT_EQ(cell(1, 0)->text, "5");
    EXPECT_EQ(cell(1, 0)->backgroundColor, kCalled);
    EXPECT_EQ(cell(1, 6)->text, "61");
    EXPECT_EQ(cell(1, 6)->backgroundColor, kNumber);
    EXPECT_EQ(cell(2, 4)->text, "44");
    EXPECT_EQ(cell(2, 4)->backgroundColor, kCalled);
    EXPECT_EQ(cell(2, 8)->text, "90");

    // Running the main queue starts the fade-in; the last animation recorded belongs to the card
    // check panel.
    p.mainQueue.drain();
    ASSERT_FALSE(p.animator.animations.empty());
    EXPECT_EQ(p.animator.animations.back().view, c->g().viewCardCheck.get());

    // A second press while the panel is open leaves the card that is shown in place.
    c->press(tag::cardCheck);  // open already: nothing built again
    EXPECT_EQ(c->label(tag::cardCheckSerial), "Plade 0012-3");
    c->press(tag::closeCardCheck);
    EXPECT_FALSE(c->g().boolCardCheckShown);
    EXPECT_FALSE(c->onScreen(tag::cardCheckLine));
    // A reopened panel starts empty: no serial and blank cells.
    c->press(tag::cardCheck);  // afresh
    EXPECT_EQ(c->label(tag::cardCheckSerial), "");
    EXPECT_EQ(cell(0, 0)->text, "");
}

// Starts the calling, shows a real card, then types serials that must be refused and checks that
// nothing but the line changes.
TEST_F(CardCheckTest, WhatNamesNoCardGetsItsLineAndChangesNothingElse) {
    caller();
    c->press(tag::startPause);
    c->tick();
    c->press(tag::cardCheck);
    // The short form "12-3" is padded to four digits before the dash.
    ASSERT_EQ(check("12-3"), "ingen række") << "12-3 is card 0012-3";
    ASSERT_TRUE(c->g().boolRunning);
    // The speech and request counts are taken now so the loop can show that refusals add neither.
    const size_t spoken = p.synth.spoken.size();
    const size_t requests = p.http.exchanges.size();

    // The first eight entries are refused for their form. Serials such as "0012-7" or "12-0"
    // (shown padded as "0012-0") get the no-card line without reaching the source. Only "0013-1"
    // is actually asked for and then found missing.
    const struct {
        std::string typed;
        const char* line;
    } refusals[] = {
        {"", "Skriv pladens nummer som 0012-3"},
        {"   ", "Skriv pladens nummer som 0012-3"},
        {"0012-", "Skriv pladens nummer som 0012-3"},
        {"12a-3", "Skriv pladens nummer som 0012-3"},
        {"0012--3", "Skriv pladens nummer som 0012-3"},
        {"00012-3", "Skriv pladens nummer som 0012-3"},
        {"0012-3\xc3\xa6", "Skriv pladens nummer som 0012-3"},
        {std::string(200, '7'), "Skriv pladens nummer som 0012-3"},
        {"0012-7", "Ingen plade har nummeret 0012-7"},
        {"0000-1", "Ingen plade har nummeret 0000-1"},
        {"12-0", "Ingen plade har nummeret 0012-0"},
        {"0013-1", "Ingen plade har nummeret 0013-1"},  // a serial the source has no card for
    };
    for (const auto& refusal : refusals) {
        EXPECT_EQ(check(refusal.typed), refusal.line) << refusal.typed;
        // A refusal changes only the line: the card looked up earlier stays on the panel.
        EXPECT_EQ(c->label(tag::cardCheckSerial), "Plade 0012-3") << "the card shown stays";
        EXPECT_EQ(cell(0, 0)->text, "1");
    }
    // "0012-3" comes from the lookup before the loop and "0013-1" from the one refusal that
    // reached the source.
    EXPECT_EQ(cards.asked, (std::vector<std::string>{"0012-3", "0013-1"})) << "only a serial is looked up";
    EXPECT_EQ(p.synth.spoken.size(), spoken) << "a refusal says nothing";
    EXPECT_EQ(p.http.exchanges.size(), requests);
    EXPECT_TRUE(c->g().boolRunning) << "the panel neither stops nor starts the calling";
    // With the panel still open, the caller goes on drawing numbers on each tick.
    c->tick(20);
    EXPECT_GE(c->g().arrUsedNumbers.size(), 2u) << "numbers are still called with the panel open";
}

// One delete press removes both trailing bytes of the last character, so "12" remains. Three more
// presses delete the two digits, and the third press on an empty field leaves it empty.
TEST_F(CardCheckTest, DeleteTakesAWholeCharacterAndAnEmptyFieldStaysEmpty) {
    caller();
    c->press(tag::cardCheck);
    field().text = "12\xc3\xa6";
    c->press(tag::padDelete);
    EXPECT_EQ(field().text, "12");
    for (int i = 0; i < 3; ++i) c->press(tag::padDelete);
    EXPECT_EQ(field().text, "");
}

// A source without a card key reports it as soon as the panel opens and again at a well-formed
// lookup, while a badly formed serial still gets the format line first.
TEST_F(CardCheckTest, WithoutACardKeyThePanelSaysSoAtOnceAndAtEveryLookUp) {
    cards.setUp = false;  // a source with nothing to find cards with
    cards.failure = CardLookupFailure::NoCardKey;
    caller("en");
    c->press(tag::cardCheck);
    EXPECT_EQ(line(), "No card key is set up");
    EXPECT_EQ(check("0012-3"), "No card key is set up");
    EXPECT_EQ(check("12-x"), "Type the card's number as 0012-3") << "a malformed serial is still told so";
    EXPECT_EQ(c->label(tag::cardCheckSerial), "");
}

// With hold set, the source keeps each request until answerHeld(i) answers the i-th one, so the
// order of answers can be chosen.
TEST_F(CardCheckTest, AnAnswerComesToTheLatestLookUpOfTheOpenPanelOnly) {
    cards.hold = true;
    cards.cards["0001-1"] = kCard;
    caller();
    c->press(tag::cardCheck);
    EXPECT_EQ(check("0012-3"), "Henter pladen …");
    EXPECT_EQ(check("1-1"), "Henter pladen …");
    // Request 0 for "0012-3" was followed by request 1, so its answer is dropped and the panel
    // still shows the waiting line.
    cards.answerHeld(0);  // overtaken by the later lookup
    EXPECT_EQ(line(), "Henter pladen …");
    EXPECT_EQ(c->label(tag::cardCheckSerial), "");
    cards.answerHeld(1);
    // "1-1" was padded to "0001-1", which the test filed in the source.
    EXPECT_EQ(c->label(tag::cardCheckSerial), "Plade 0001-1");

    check("0012-3");
    c->press(tag::closeCardCheck);
    c->press(tag::cardCheck);
    // Request 2 came from the panel that was closed, so its answer does not reach the reopened
    // panel, which stays at its prompt.
    cards.answerHeld(2);  // asked by the panel that was closed
    EXPECT_EQ(c->label(tag::cardCheckSerial), "");
    EXPECT_EQ(line(), "Skriv pladens nummer");

    // Without hold, a failing source answers at once, and each kind of failure has its own line.
    cards.hold = false;
    cards.failure = CardLookupFailure::NoAnswer;
    EXPECT_EQ(check("0012-3"), "Pladen kunne ikke hentes");
    cards.failure = CardLookupFailure::NoCardKey;
    EXPECT_EQ(check("0012-3"), "Der er ikke sat nogen pladenøgle op");
}

// A claim read from the server poll stops the calling, fills the info line, and lets one press
// open the panel on the claimed card.
TEST_F(CardCheckTest, APhoneClaimStopsTheGameShowsTheWholeVerdictAndThePanelOpensOnItsCard) {
    caller();
    c->g().intGameMode = 1;
    c->press(tag::startPause);
    c->tick();
    // The called numbers are set after the first tick, so the card is judged against exactly the
    // top row.
    c->g().arrUsedNumbers = kTopRow;  // the numbers called when Anna shouted
    // Info1 carries the shout. Info2 carries a name, the serial and the verdict, separated by the
    // escaped dots that strInfoText shows as plain characters.
    c->answerLatestPoll(
        R"([{"ID":"1","GameNO":"123456","Info1":"!!BANKO!!","Info2":"Anna \u00b7 0012-3 \u00b7 1 r\u00e6kke"}])");
    EXPECT_FALSE(c->g().boolRunning);
    // strInfoText is Info1, then " til ", then Info2.
    EXPECT_EQ(c->g().strInfoText, "!!BANKO!! til Anna · 0012-3 · 1 række");
    // The info label only picks up strInfoText on the next tick.
    c->tick();
    EXPECT_EQ(c->label(tag::infoLine), "!!BANKO!! til Anna · 0012-3 · 1 række");
    EXPECT_EQ(asLabel(c->vc().rootView().viewWithTag(tag::infoLine))->numberOfLines, 2) << "read whole";

    // The serial is taken from Info2, so the lookup happens with nothing typed.
    c->press(tag::cardCheck);  // one press
    EXPECT_EQ(cards.asked, std::vector<std::string>{"0012-3"});
    EXPECT_EQ(c->label(tag::cardCheckSerial), "Plade 0012-3");
    EXPECT_EQ(line(), "1 række");
    EXPECT_EQ(cell(0, 0)->backgroundColor, kCompleteRow);

    // A shout with no card leaves the panel to be typed into.
    c->press(tag::closeCardCheck);
    c->press(tag::startPause);
    c->tick();
    // Info2 here has no serial, so the claim still stops the game but the panel opens at its
    // prompt, and cards.asked stays at one.
    c->answerLatestPoll(R"([{"ID":"2","GameNO":"123456","Info1":"!!BANKO!!","Info2":"Bo"}])");
    EXPECT_FALSE(c->g().boolRunning);
    c->press(tag::cardCheck);
    EXPECT_EQ(cards.asked.size(), 1u);
    EXPECT_EQ(line(), "Skriv pladens nummer");
}

}  // namespace
}  // namespace banko
