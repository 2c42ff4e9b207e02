// Verdict words in the hall's three languages, and the verdict's record text and JSON.
#include "server/game/ClaimVerdict.h"

#include <array>

#include <nlohmann/json.hpp>

#include "cards/CardRows.h"

namespace banko::server {

namespace {

// The same separator joins serial and words in a verdict, and name and verdict in the record text.
constexpr std::string_view kSeparator = " \u00b7 ";  // a middle dot between the parts

// Per language: no row, 1 row, 2 rows, full card, the wrong code, then a claim without a card.
using VerdictWords = std::array<std::string_view, 6>;
// Entries 0 to 3 line up with a count of complete rows, so the count picks its words directly; the
// last two entries are reached only through kWrongCode and kNoCard.
constexpr VerdictWords kDanish = {"ingen række", "1 række", "2 rækker", "fuld plade", "forkert kode, tjek pladen",
                                  "uden plade"};
constexpr VerdictWords kNorwegian = {"ingen rekke", "1 rekke", "2 rekker", "full plate", "feil kode, sjekk platen",
                                     "uten brett"};
constexpr VerdictWords kEnglish = {"no row", "1 row", "2 rows", "full house", "wrong code, check the card", "no card"};
constexpr std::size_t kWrongCode = 4;
constexpr std::size_t kNoCard = 5;

// Danish falls out of the switch to the common return, so any value not named there also gets the
// Danish words.
const VerdictWords& wordsFor(HallLanguage language)
{
    switch (language) {
    case HallLanguage::norwegian: return kNorwegian;
    case HallLanguage::english: return kEnglish;
    case HallLanguage::danish: break;
    }
    return kDanish;
}

}  // namespace

// The match is exact, so "DA" or "da-DK" give nothing.
std::optional<HallLanguage> hallLanguageFromCode(std::string_view code)
{
    if (code == "da")
        return HallLanguage::danish;
    if (code == "nb")
        return HallLanguage::norwegian;
    if (code == "en")
        return HallLanguage::english;
    return std::nullopt;
}

std::string_view hallLanguageCode(HallLanguage language)
{
    switch (language) {
    case HallLanguage::norwegian: return "nb";
    case HallLanguage::english: return "en";
    case HallLanguage::danish: break;
    }
    return "da";
}

ClaimVerdict judgeClaimedCard(const ClaimedCard& card, HallLanguage language, std::span<const int> called)
{
    ClaimVerdict verdict;
    verdict.card = cards::formatSerial(card.serial);
    // The word starts at the wrong-code entry. Only a card whose rows are known replaces it with
    // its complete-row count, e.g. two complete rows give index 2, "2 rækker". A wrong code leaves
    // rows empty.
    std::size_t word = kWrongCode;
    if (card.rows) {
        verdict.rows = cards::completeRows(*card.rows, called);
        word = static_cast<std::size_t>(*verdict.rows);
    }
    // Entries 0 to 3 are used as the row count itself, so this relies on completeRows staying
    // within 0 to 3.
    verdict.words = wordsFor(language)[word];
    verdict.text = verdict.card + std::string(kSeparator) + verdict.words;
    return verdict;
}

std::optional<ClaimVerdict> judgeClaim(const std::optional<ClaimedCard>& card, HallLanguage language,
                                       std::span<const int> called)
{
    if (!card)
        return std::nullopt;
    return judgeClaimedCard(*card, language, called);
}

std::string claimRecordText(std::string_view name, const std::optional<ClaimVerdict>& verdict, HallLanguage language)
{
    // The last part is always the server's own, so no name can pass for a verdict.
    return std::string(name) + std::string(kSeparator) +
           (verdict ? verdict->text : std::string(wordsFor(language)[kNoCard]));
}

std::string claimAnswerJson(const std::optional<ClaimVerdict>& verdict)
{
    // Ordered JSON keeps keys in insertion order, so the answer reads card, rows, text. "verdict"
    // starts as null and is overwritten only when a verdict exists. Empty rows becomes null, as
    // for a wrong code.
    nlohmann::ordered_json answer = {{"verdict", nullptr}};
    if (verdict)
        answer["verdict"] = {{"card", verdict->card},
                             {"rows", verdict->rows ? nlohmann::ordered_json(*verdict->rows) : nlohmann::ordered_json(nullptr)},
                             {"text", verdict->text}};
    return answer.dump();
}

}  // namespace banko::server
