// Fills arrText from the device's language code.
#include "caller/screen/TextTable.h"

#include <array>

namespace banko {

namespace {

using Column = std::array<const char*, text::count>;

// Letter for letter as the caller speaks and shows them: the trailing blanks (index 7, and
// Norwegian index 9) and the English wording are part of the texts.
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
};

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
};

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
};

const Column& columnFor(Language language) {
    switch (language) {
        case Language::Norwegian: return norwegian;
        case Language::English: return english;
        case Language::Danish: break;
    }
    return danish;
}

}  // namespace

std::vector<std::string> textTableFor(const std::string& languageCode) {
    const Column& column = columnFor(languageOf(languageCode));
    return {column.begin(), column.end()};
}

void fillTextTable(TextState& texts) {
    for (const std::string& text : textTableFor(texts.strLanguage)) texts.arrText.push_back(text);
}

}  // namespace banko
