// The announcer: what is spoken, when the muted click plays instead, and the number's call text.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "caller/screen/TextTable.h"
#include "caller/support/TestPlatform.h"

namespace banko {
namespace {

// SetUp fills the Danish table. useLanguage clears arrText and refills it, so a test can switch
// language after SetUp has already filled the table.
class AnnouncerTest : public ::testing::Test {
protected:
    void SetUp() override { useLanguage("da"); }
    void useLanguage(const std::string& code) {
        run.g().strLanguage = code;
        run.g().arrText.clear();
        fillTextTable(run.g());
    }
    FakePlatform p;
    test::CallerRun run{p};
};

TEST_F(AnnouncerTest, AnnounceSpeaksWhileSpeechIsOn) {
    run.units().announcer.announce("Spillet er i gang");
    EXPECT_EQ(p.synth.spoken, std::vector<std::string>{"Spillet er i gang"});
    EXPECT_TRUE(p.sound.played.empty());
}

TEST_F(AnnouncerTest, AnnounceClicksOnceAndSaysNothingWhileMuted) {
    run.g().boolSpeak = false;
    for (const char* text : {"Nummer 7 . Nummer 7", "Spillet er slut, der er ikke flere numre at råbe op",
                             "Nyt spil klar til start", "Spillet er i gang", "Pause"})
        run.units().announcer.announce(text);
    // Each muted announce adds one entry, 1100, to the sound list, whatever its text.
    EXPECT_EQ(p.sound.played, (std::vector<int>{1100, 1100, 1100, 1100, 1100}));
    EXPECT_TRUE(p.synth.spoken.empty());
}

// The speech button's confirmation is spoken even right after speech was switched off.
TEST_F(AnnouncerTest, SpeakTextIgnoresTheMute) {
    run.g().boolSpeak = false;
    run.units().announcer.speakText("Jeg tier stille");
    EXPECT_EQ(p.synth.spoken, std::vector<std::string>{"Jeg tier stille"});
    EXPECT_TRUE(p.sound.played.empty());
}

// Nothing cuts a text off: a pause announced while a number is spoken comes after it.
TEST_F(AnnouncerTest, TextsAreHandedOverInOrder) {
    // In the Danish table, index 1 holds "Pause" and index 3 the speech-off confirmation, as the
    // expected list shows. All three go to the synthesizer in call order.
    run.units().announcer.announce(run.units().announcer.numberCallText(17));
    run.units().announcer.announce(run.g().arrText[1]);
    run.units().announcer.speakText(run.g().arrText[3]);
    EXPECT_EQ(p.synth.spoken, (std::vector<std::string>{"Nummer 17 . Nummer 17", "Pause", "Jeg tier stille"}));
}

// boolSpeak is read at each call, so "b" only clicks while "a" and "c" are spoken.
TEST_F(AnnouncerTest, MuteIsReadAtEachAnnouncement) {
    run.units().announcer.announce("a");
    run.g().boolSpeak = false;
    run.units().announcer.announce("b");
    run.g().boolSpeak = true;
    run.units().announcer.announce("c");
    EXPECT_EQ(p.synth.spoken, (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(p.sound.played, std::vector<int>{1100});
}

struct CallCase {
    const char* language;
    int64_t number;
    const char* expected;
};

// Lets gtest print a failing case as its language and number.
void PrintTo(const CallCase& c, std::ostream* os) { *os << c.language << ' ' << c.number; }

class NumberCallText : public AnnouncerTest, public ::testing::WithParamInterface<CallCase> {};

TEST_P(NumberCallText, SaysTheNumberTwice) {
    // Switches away from the Danish table that SetUp filled.
    useLanguage(GetParam().language);
    EXPECT_EQ(run.units().announcer.numberCallText(GetParam().number), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Languages, NumberCallText,
    ::testing::Values(CallCase{"da", 7, "Nummer 7 . Nummer 7"}, CallCase{"da", 42, "Nummer 42 . Nummer 42"},
                      CallCase{"da", 90, "Nummer 90 . Nummer 90"}, CallCase{"nb", 42, "Antall 42 . Antall 42"},
                      CallCase{"en", 42, "Number 42 . Number 42"}, CallCase{"en", 1, "Number 1 . Number 1"},
                      CallCase{"sv", 42, "Nummer 42 . Nummer 42"}, CallCase{"EN", 5, "Nummer 5 . Nummer 5"}));

// Without viewDidLoad the text table is empty, so the call text has no word, only the number twice
// around " . ".
TEST(NumberCallTextBeforeLoad, HasNoWordButStillTheNumber) {
    FakePlatform p;
    test::CallerRun run(p);
    EXPECT_EQ(run.units().announcer.numberCallText(8), "8 . 8");
}

}  // namespace
}  // namespace banko
