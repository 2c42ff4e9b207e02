// Fills arrText from the device's language code.
#include "caller/screen/TextTable.h"

#include <array>

namespace banko {

namespace {

using Column = std::array<const char*, text::count>;

// Letter for letter as the caller speaks and shows them: the trailing blanks (index 7, and
// Norwegian index 9) and the English wording are part of the texts. The verdict words (29 to
// 32) are the game server's, so the panel and a phone claim's record say the same.
constexpr Column danish = {
    "Nyt spil klar til start",
    "Pause",
    "Numrene råbes op",
    "Jeg tier stille",
    "Velkommen til KUGLESALEN",
    "Spillet er i gang",
    "Spillet er slut, der er ikke flere numre at råbe op",
    "Nummer ",
    "Vælg sekunder mellem numrene.",
    "Spil nummer",
    "Spillet er slut",
    "!!BANKO!!",
    "(En række).",
    "(To rækker).",
    "(Fuld plade)",
    "Spillet er midlertidigt på pause",
    "Ja",
    "Nej",
    "(Vi spiller en række).",
    "(Vi spiller to rækker).",
    "(Vi spiller Fuld plade)",
    "Tjek en plade",
    "Skriv pladens nummer",
    "Plade",
    "Skriv pladens nummer som 0012-3",
    "Ingen plade har nummeret",
    "Der er ikke sat nogen pladenøgle op",
    "Henter pladen …",
    "Pladen kunne ikke hentes",
    "ingen række",
    "1 række",
    "2 rækker",
    "fuld plade",
    "mangler",
    "og",
};

// Each column must list all text::count (35) texts in text::Index order, because textTableFor
// copies every place of the chosen column into arrText.
constexpr Column norwegian = {
    "Nytt spill klar til å starte",
    "Pause",
    "Tallene roper opp",
    "Jeg er stille",
    "Velkommen til KUGLESALEN",
    "Spillet pågår",
    "Spillet er over, det er ikke flere tall å rope opp",
    "Antall ",
    "Velg sekunder mellom tall.",
    "Spill nummer ",
    "Spillet er slut",
    "!!BANKO!!",
    "(En rekke).",
    "(To rekker).",
    "(Full plade)",
    "Spillet er midlertidigt på pause",
    "Ja",
    "Nei",
    "(Vi spiller ein rekke).",
    "(Vi spiller to rekker).",
    "(Vi spiller Full plade)",
    "Sjekk en plate",
    "Skriv platens nummer",
    "Plate",
    "Skriv platens nummer som 0012-3",
    "Ingen plate har nummeret",
    "Det er ikke satt opp noen platenøkkel",
    "Henter platen …",
    "Platen kunne ikke hentes",
    "ingen rekke",
    "1 rekke",
    "2 rekker",
    "full plate",
    "mangler",
    "og",
};

// Read at the same indexes as the other two columns, for example text::yes (16) is "Yes" here,
// "Ja" in Danish and Norwegian.
constexpr Column english = {
    "New game ready to start",
    "Pause",
    "The numbers shouts up",
    "I remain silent",
    "Welcome to KUGLO game",
    "The game is in progress",
    "The game is over, there are no more numbers to shout up",
    "Number ",
    "Select seconds between numbers.",
    "Game number",
    "Game is over",
    "!!BANKO!!",
    "One row",
    "Two rows",
    "Full board",
    "The game is temporarily paused",
    "Yes",
    "No",
    "(Wee are playing one row).",
    "(Wee are playing two rows).",
    "(Wee are playing full board)",
    "Check a card",
    "Type the card's number",
    "Card",
    "Type the card's number as 0012-3",
    "No card has the number",
    "No card key is set up",
    "Looking up the card …",
    "The card could not be looked up",
    "no row",
    "1 row",
    "2 rows",
    "full house",
    "missing",
    "and",
};

// Danish breaks out to the final return, so Danish, and any Language value not named in the
// switch, both get the Danish column.
const Column& columnFor(Language language) {
    switch (language) {
        case Language::Norwegian: return norwegian;
        case Language::English: return english;
        case Language::Danish: break;
    }
    return danish;
}

}  // namespace

// Builds a new string for each of the column's 35 pointers, so the result always has text::count
// entries, index 0 first.
std::vector<std::string> textTableFor(const std::string& languageCode) {
    const Column& column = columnFor(languageOf(languageCode));
    return {column.begin(), column.end()};
}

// Appends rather than replaces. text::Index only lines up if arrText was empty beforehand: a
// second call leaves 70 entries, and the indexes still read the first 35.
void fillTextTable(TextState& texts) {
    for (const std::string& text : textTableFor(texts.strLanguage)) texts.arrText.push_back(text);
}

}  // namespace banko
