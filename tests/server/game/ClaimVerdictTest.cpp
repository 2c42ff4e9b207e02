// Claim verdicts on cards listed by banko-cards --list: rows counted, words in the hall's three
// languages, a wrong code, and a claim without a card.
#include "server/game/ClaimVerdict.h"

#include "server/game/HallCards.h"
#include "server/game/ListedCards.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>
#include <vector>

#include "cards/CardRows.h"

namespace banko::server {
namespace {

using test::ListedCard;
using test::listedCards;

// Each test loads the cards under the same key the listed-cards fixture was made with, so its
// serials and codes are real ones for hallCards_.
class ClaimVerdictTest : public testing::Test {
protected:
    void SetUp() override
    {
        hallCards_ = HallCards::create(cards::CardKey{test::kListedCardsKey});
        // The next assert stops the test on a null before any case uses hallCards_.
        ASSERT_NE(hallCards_, nullptr);
        // Exactly six cards are expected, keyed by serial text such as 0012-1.
        cards_ = listedCards(BANKO_VERDICT_FIXTURE);
        ASSERT_EQ(cards_.size(), 6u);
    }

    // Follows the server's two steps: rows() yields the card's rows only when the code matches it,
    // and judgeClaimedCard counts complete rows against the called numbers, in the given language.
    ClaimVerdict judge(const std::string& serial, const std::string& code, const std::vector<int>& called,
                       HallLanguage language = HallLanguage::danish)
    {
        // Checked as the claim comes in, judged where it is stored.
        const cards::Serial parsed = *cards::parseSerial(serial);
        return judgeClaimedCard(ClaimedCard{parsed, hallCards_->rows(parsed, code)}, language, called);
    }

    std::unique_ptr<HallCards> hallCards_;
    std::map<std::string, ListedCard> cards_;
};

// The fixture is what banko-cards lists for the key, so the verdicts below are about real cards.
TEST_F(ClaimVerdictTest, FixtureCardsAreTheKeysCards)
{
    for (const auto& [serial, card] : cards_) {
        const auto rows = hallCards_->rows(*cards::parseSerial(serial), card.code);
        ASSERT_TRUE(rows) << serial;
        EXPECT_EQ(*rows, card.rows) << serial;
        // A code none of the six cards has must yield no rows for any serial.
        EXPECT_FALSE(hallCards_->rows(*cards::parseSerial(serial), "3333")) << serial;
    }
}

// Builds a called list: the extra numbers first, then each row's five in order;
// join({{1,2,3,4,5}}, {9}) gives 9 1 2 3 4 5. Order does not matter to the verdict, as the
// all-three-rows case passes the rows reversed.
std::vector<int> join(std::initializer_list<std::array<int, 5>> rows, std::initializer_list<int> more = {})
{
    std::vector<int> called(more);
    for (const auto& row : rows)
        called.insert(called.end(), row.begin(), row.end());
    return called;
}

// rows is empty for a wrong code, as against 0 for a right code with no complete row; danish is
// the whole expected verdict text.
struct VerdictCase {
    const char* name;
    std::string serial;
    std::string codeOf;  // the card whose code is given; empty: a code no card has here
    std::vector<int> called;
    std::optional<int> rows;
    std::string danish;
};

TEST_F(ClaimVerdictTest, CountsCompleteRowsAtTheClaimWithTheRightCode)
{
    const auto& first = cards_.at("0012-1").rows;   // 20 30 41 51 70 / 4 16 31 76 90 / 29 38 45 57 65
    const auto& third = cards_.at("0012-3").rows;   // 5 33 43 74 80 / 18 25 55 75 81 / 9 27 63 77 82
    // Four numbers of a row count for nothing, another card's complete rows do not count on this
    // one, and extra calls such as 90 or 1 2 3 do not spoil a complete row.
    const VerdictCase cases[] = {
        {"nothing called", "0012-1", "0012-1", {}, 0, "0012-1 · ingen række"},
        {"four of a row and others", "0012-1", "0012-1", {20, 30, 41, 51, 4, 16, 31, 76, 29, 1, 2}, 0,
         "0012-1 · ingen række"},
        {"the middle row", "0012-1", "0012-1", join({first[1]}, {1, 2, 3}), 1, "0012-1 · 1 række"},
        {"another card's full set is no help", "0012-1", "0012-1", join({third[0], third[1], third[2]}), 0,
         "0012-1 · ingen række"},
        {"first and last rows", "0012-3", "0012-3", join({third[0], third[2]}, {90}), 2, "0012-3 · 2 rækker"},
        {"all three rows", "0012-3", "0012-3", join({third[2], third[1], third[0]}), 3, "0012-3 · fuld plade"},
        {"a full card, wrong code", "0012-3", "", join({third[0], third[1], third[2]}), std::nullopt,
         "0012-3 · forkert kode, tjek pladen"},
        {"another card's code", "0012-1", "0012-2", join({first[0]}), std::nullopt,
         "0012-1 · forkert kode, tjek pladen"},
    };
    for (const auto& c : cases) {
        // An empty codeOf takes 3333, a code no fixture card has; otherwise the named card's code,
        // which is wrong when that card is not the claimed one.
        const std::string code = c.codeOf.empty() ? "3333" : cards_.at(c.codeOf).code;
        const ClaimVerdict verdict = judge(c.serial, code, c.called);
        // The verdict names the claimed serial even when the code is wrong.
        EXPECT_EQ(verdict.card, c.serial) << c.name;
        EXPECT_EQ(verdict.rows, c.rows) << c.name;
        EXPECT_EQ(verdict.text, c.danish) << c.name;
    }
}

struct LanguageCase {
    HallLanguage language;
    std::array<const char*, 6> words;  // 0, 1, 2 rows, full card, wrong code, no card
};

TEST_F(ClaimVerdictTest, WordsInTheHallsLanguage)
{
    const LanguageCase cases[] = {
        {HallLanguage::danish, {"ingen række", "1 række", "2 rækker", "fuld plade", "forkert kode, tjek pladen", "uden plade"}},
        {HallLanguage::norwegian, {"ingen rekke", "1 rekke", "2 rekker", "full plate", "feil kode, sjekk platen", "uten brett"}},
        {HallLanguage::english, {"no row", "1 row", "2 rows", "full house", "wrong code, check the card", "no card"}},
    };
    // calls[n] completes the first n rows of 0012-5, so n is also the index of the word for n
    // rows.
    const ListedCard& card = cards_.at("0012-5");
    const std::vector<int> calls[] = {{}, join({card.rows[0]}), join({card.rows[0], card.rows[1]}),
                                      join({card.rows[0], card.rows[1], card.rows[2]})};
    for (const auto& [language, words] : cases) {
        for (int rows = 0; rows <= 3; ++rows)
            EXPECT_EQ(judge(card.serial, card.code, calls[rows], language).text, "0012-5 · " + std::string(words[rows]));
        // With all three rows called, a wrong code still gives the wrong-code words: the code
        // outweighs a full card.
        EXPECT_EQ(judge(card.serial, "XXXX", calls[3], language).text, "0012-5 · " + std::string(words[4]));
        // A claim without a card reads as the name followed by the no-card word.
        EXPECT_EQ(claimRecordText("Bo", std::nullopt, language), "Bo · " + std::string(words[5]));
        // The caller copies the record's text into its own posts and screen: nothing that a form would split on.
        for (const char* word : words)
            EXPECT_EQ(std::string(word).find_first_of("&=%+"), std::string::npos) << word;
    }
}

TEST_F(ClaimVerdictTest, RecordTextAndJsonWithAndWithoutACard)
{
    const ListedCard& card = cards_.at("0012-3");
    // One complete middle row: the record text puts the claimant's name before the verdict text,
    // and the JSON repeats card, count and text.
    const ClaimVerdict oneRow = judge(card.serial, card.code, join({card.rows[1]}));
    EXPECT_EQ(claimRecordText("Anna", oneRow, HallLanguage::danish), "Anna · 0012-3 · 1 række");
    EXPECT_EQ(claimAnswerJson(oneRow), R"({"verdict":{"card":"0012-3","rows":1,"text":"0012-3 · 1 række"}})");

    const ClaimVerdict wrong = judge(card.serial, "XXXX", {});
    EXPECT_EQ(claimRecordText("Bo", wrong, HallLanguage::danish), "Bo · 0012-3 · forkert kode, tjek pladen");
    // A wrong code gives rows null in the JSON, not 0.
    EXPECT_EQ(claimAnswerJson(wrong), R"({"verdict":{"card":"0012-3","rows":null,"text":"0012-3 · forkert kode, tjek pladen"}})");

    // Without a card the server still has the last word, so a name cannot end in a verdict of its own.
    EXPECT_EQ(claimRecordText("Anna", std::nullopt, HallLanguage::danish), "Anna · uden plade");
    // With no card there is no verdict at all, whatever has been called.
    EXPECT_EQ(judgeClaim(std::nullopt, HallLanguage::danish, join({card.rows[1]})), std::nullopt);
    EXPECT_EQ(claimAnswerJson(std::nullopt), R"({"verdict":null})");
}

TEST(HallLanguageTest, ThreeCodesAndNothingElse)
{
    EXPECT_EQ(hallLanguageFromCode("da"), HallLanguage::danish);
    EXPECT_EQ(hallLanguageFromCode("nb"), HallLanguage::norwegian);
    EXPECT_EQ(hallLanguageFromCode("en"), HallLanguage::english);
    // Only the exact lowercase codes map; a capitalised code, a region suffix or any other
    // language code yields nothing.
    for (const char* other : {"", "no", "nn", "DA", "en-GB", "sv"})
        EXPECT_EQ(hallLanguageFromCode(other), std::nullopt) << other;
}

}  // namespace
}  // namespace banko::server
