// Verdict words in the hall's three languages, and the verdict's record text and JSON.
#include "server/game/ClaimVerdict.h"

#include <array>

#include "cards/CardRows.h"

namespace banko::server {

namespace {

constexpr std::string_view kSeparator = " \u00b7 ";  // a middle dot between the parts

// Per language: no row, 1 row, 2 rows, full card, then the wrong code.
using VerdictWords = std::array<std::string_view, 5>;
constexpr VerdictWords kDanish = {"ingen række", "1 række", "2 rækker", "fuld plade", "forkert kode, tjek pladen"};
constexpr VerdictWords kNorwegian = {"ingen rekke", "1 rekke", "2 rekker", "full plate", "feil kode, sjekk platen"};
constexpr VerdictWords kEnglish = {"no row", "1 row", "2 rows", "full house", "wrong code, check the card"};
constexpr std::size_t kWrongCode = 4;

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

ClaimVerdict judgeClaimedCard(const cards::CardLookup& lookup, HallLanguage language, const cards::Serial& serial,
                              std::string_view code, std::span<const int> called)
{
    ClaimVerdict verdict;
    verdict.card = cards::formatSerial(serial);
    std::size_t word = kWrongCode;
    if (const auto card = lookup.find(serial, code)) {
        verdict.rows = cards::completeRows(cards::rowsOf(*card), called);
        word = static_cast<std::size_t>(*verdict.rows);
    }
    verdict.text = verdict.card + std::string(kSeparator) + std::string(wordsFor(language)[word]);
    return verdict;
}

std::string claimRecordText(std::string_view name, const std::optional<ClaimVerdict>& verdict)
{
    std::string text(name);
    if (verdict)
        text += std::string(kSeparator) + verdict->text;
    return text;
}

nlohmann::json verdictJson(const std::optional<ClaimVerdict>& verdict)
{
    if (!verdict)
        return nullptr;
    return {{"card", verdict->card},
            {"rows", verdict->rows ? nlohmann::json(*verdict->rows) : nlohmann::json(nullptr)},
            {"text", verdict->text}};
}

}  // namespace banko::server
