// Pins every text of every language and the choice of language from the device's code.
#include "caller/screen/TextTable.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "caller/support/TestPlatform.h"

namespace banko {
namespace {

// One expected entry per index of the text table, with the Danish, Norwegian and English text side
// by side.
struct Row {
    const char* da;
    const char* nb;
    const char* en;
};

// Index i of this table is arrText[i]. Written out again here, not derived from the code,
// so that a slipped letter or a lost trailing blank on either side fails.
const std::vector<Row> expectedTexts = {
    {"Nyt spil klar til start", "Nytt spill klar til å starte", "New game ready to start"},
    {"Pause", "Pause", "Pause"},
    {"Numrene råbes op", "Tallene roper opp", "The numbers shouts up"},
    {"Jeg tier stille", "Jeg er stille", "I remain silent"},
    {"Velkommen til KUGLESALEN", "Velkommen til KUGLESALEN", "Welcome to KUGLO game"},
    {"Spillet er i gang", "Spillet pågår", "The game is in progress"},
    {"Spillet er slut, der er ikke flere numre at råbe op", "Spillet er over, det er ikke flere tall å rope opp",
     "The game is over, there are no more numbers to shout up"},
    {"Nummer ", "Antall ", "Number "},
    {"Vælg sekunder mellem numrene.", "Velg sekunder mellom tall.", "Select seconds between numbers."},
    {"Spil nummer", "Spill nummer ", "Game number"},
    {"Spillet er slut", "Spillet er slut", "Game is over"},
    {"!!BANKO!!", "!!BANKO!!", "!!BANKO!!"},
    {"(En række).", "(En rekke).", "One row"},
    {"(To rækker).", "(To rekker).", "Two rows"},
    {"(Fuld plade)", "(Full plade)", "Full board"},
    {"Spillet er midlertidigt på pause", "Spillet er midlertidigt på pause", "The game is temporarily paused"},
    {"Ja", "Ja", "Yes"},
    {"Nej", "Nei", "No"},
    {"(Vi spiller en række).", "(Vi spiller ein rekke).", "(Wee are playing one row)."},
    {"(Vi spiller to rækker).", "(Vi spiller to rekker).", "(Wee are playing two rows)."},
    {"(Vi spiller Fuld plade)", "(Vi spiller Full plade)", "(Wee are playing full board)"},
    // The card check panel's, after the 21 that keep their places.
    {"Tjek en plade", "Sjekk en plate", "Check a card"},
    {"Skriv pladens nummer", "Skriv platens nummer", "Type the card's number"},
    {"Plade", "Plate", "Card"},
    {"Skriv pladens nummer som 0012-3", "Skriv platens nummer som 0012-3", "Type the card's number as 0012-3"},
    {"Ingen plade har nummeret", "Ingen plate har nummeret", "No card has the number"},
    {"Der er ikke sat nogen pladenøgle op", "Det er ikke satt opp noen platenøkkel", "No card key is set up"},
    {"Henter pladen …", "Henter platen …", "Looking up the card …"},
    {"Pladen kunne ikke hentes", "Platen kunne ikke hentes", "The card could not be looked up"},
    {"ingen række", "ingen rekke", "no row"},
    {"1 række", "1 rekke", "1 row"},
    {"2 rækker", "2 rekker", "2 rows"},
    {"fuld plade", "full plate", "full house"},
    {"mangler", "mangler", "missing"},
    {"og", "og", "and"},
};

// Selects which Row field column() reads.
enum class Column { Danish, Norwegian, English };

// Builds the whole expected arrText for one language in table order, so fillTextTable's output can
// be compared in one EXPECT.
std::vector<std::string> column(Column c) {
    std::vector<std::string> texts;
    for (const Row& row : expectedTexts)
        texts.emplace_back(c == Column::Danish ? row.da : c == Column::Norwegian ? row.nb : row.en);
    return texts;
}

// 35 is the 21 entries that keep their places plus the 14 of the card check panel, so an added or
// dropped entry fails the size assertions before any text is compared.
TEST(TextTable, EveryEntryOfEveryLanguage) {
    ASSERT_EQ(expectedTexts.size(), 35u);
    const std::vector<std::string> da = textTableFor("da");
    const std::vector<std::string> nb = textTableFor("nb");
    const std::vector<std::string> en = textTableFor("en");
    // ASSERT stops the test before the loop, so da[i], nb[i] and en[i] never index past the end of
    // a short table.
    ASSERT_EQ(da.size(), expectedTexts.size());
    ASSERT_EQ(nb.size(), expectedTexts.size());
    ASSERT_EQ(en.size(), expectedTexts.size());
    for (size_t i = 0; i < expectedTexts.size(); ++i) {
        // The streamed index names the failing entry, so a single wrong letter points straight at
        // its row.
        EXPECT_EQ(da[i], expectedTexts[i].da) << "Danish index " << i;
        EXPECT_EQ(nb[i], expectedTexts[i].nb) << "Norwegian index " << i;
        EXPECT_EQ(en[i], expectedTexts[i].en) << "English index " << i;
    }
}

// The letters are single precomposed code points in UTF-8, not a base letter and a combining ring.
TEST(TextTable, NordicLettersArePrecomposedUtf8) {
    EXPECT_EQ(textTableFor("da")[2],
              "Numrene r\xC3\xA5"
              "bes op");
    EXPECT_EQ(textTableFor("da")[8], "V\xC3\xA6lg sekunder mellem numrene.");
    EXPECT_EQ(textTableFor("nb")[5], "Spillet p\xC3\xA5g\xC3\xA5r");
}

// One parameter: a language code and the column whose texts arrText must equal.
struct LanguageCase {
    const char* code;
    Column expected;
};

// Makes gtest show each case as its quoted code in messages, so an empty or leading-blank code
// stays visible.
void PrintTo(const LanguageCase& c, std::ostream* os) { *os << '"' << c.code << '"'; }

class TextTableLanguage : public ::testing::TestWithParam<LanguageCase> {};

// The whole code is compared exactly, case included; anything but "da", "nb" and "en" is Danish.
TEST_P(TextTableLanguage, FillChoosesTheColumn) {
    // fillTextTable reads strLanguage from a fresh run's game state and writes arrText, so the
    // code is set just before the call.
    FakePlatform p;
    test::CallerRun run(p);
    run.g().strLanguage = GetParam().code;
    fillTextTable(run.g());
    EXPECT_EQ(run.g().arrText, column(GetParam().expected));
}

// Region variants such as "en-GB" and "nb_NO", upper case, a leading blank, other codes and the
// empty code all fall back to Danish under the exact-match rule.
INSTANTIATE_TEST_SUITE_P(Codes, TextTableLanguage,
                         ::testing::Values(LanguageCase{"da", Column::Danish}, LanguageCase{"nb", Column::Norwegian},
                                           LanguageCase{"en", Column::English}, LanguageCase{"no", Column::Danish},
                                           LanguageCase{"nn", Column::Danish}, LanguageCase{"sv", Column::Danish},
                                           LanguageCase{"de", Column::Danish}, LanguageCase{"EN", Column::Danish},
                                           LanguageCase{"NB", Column::Danish}, LanguageCase{"en-GB", Column::Danish},
                                           LanguageCase{"nb_NO", Column::Danish}, LanguageCase{" da", Column::Danish},
                                           LanguageCase{"", Column::Danish}));

}  // namespace
}  // namespace banko
