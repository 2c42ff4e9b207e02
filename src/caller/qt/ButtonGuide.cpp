// The table of button names in Danish, Norwegian and English, and their keys.
#include "caller/qt/ButtonGuide.h"

#include <Qt>

#include <algorithm>
#include <array>

#include "caller/screen/IntervalChoices.h"

namespace banko {

namespace {

enum Language { Danish, Norwegian, English };

Language languageOf(const std::string& code) {
    if (code == "nb") return Norwegian;
    if (code == "en") return English;
    return Danish;
}

using Words = std::array<const char*, 3>;  // Danish, Norwegian, English

struct Row {
    int tag;
    int qtKey;
    Words keyName;
    Words name;
};

const Words noKey{"", "", ""};
const Words escape{"Esc", "Esc", "Esc"};

// Every image button of the screen and its panels. Esc also closes the check board and the
// interval panel (see KeyPresses); the tooltip names it where it is the button's own key.
const Row table[] = {
    {tag::newGame, Qt::Key_N, {"N", "N", "N"}, {"Nyt spil", "Nytt spill", "New game"}},
    {tag::startPause,
     Qt::Key_Space,
     {"mellemrum", "mellomrom", "Space"},
     {"Start eller pause", "Start eller pause", "Start or pause"}},
    {tag::speech, Qt::Key_S, {"S", "S", "S"}, {"Tale til eller fra", "Tale på eller av", "Speech on or off"}},
    {tag::print,
     Qt::Key_P,
     {"P", "P", "P"},
     {"Udskriv bankopladerne", "Skriv ut bankoplatene", "Print the bingo cards"}},
    {tag::checkBoard, Qt::Key_C, {"C", "C", "C"}, {"Kontroltavle", "Kontrolltavle", "Check board"}},
    {tag::interval,
     Qt::Key_I,
     {"I", "I", "I"},
     {"Sekunder mellem numrene", "Sekunder mellom tallene", "Seconds between numbers"}},
    {tag::infoPage, 0, noKey, {"Hallens informationsside", "Hallens informasjonsside", "The hall's information page"}},
    {tag::gameMode, Qt::Key_G, {"G", "G", "G"}, {"Spilform", "Spilleform", "Game mode"}},
    {tag::message,
     Qt::Key_M,
     {"M", "M", "M"},
     {"Besked til spillerne", "Melding til spillerne", "Message to the players"}},
    {tag::serverLink,
     0,
     noKey,
     {"Forbindelse til spilserveren", "Forbindelse til spilltjeneren", "Link to the game server"}},
    {tag::acceptMessage, 0, noKey, {"Send beskeden", "Send meldingen", "Send the message"}},
    {tag::dropMessage,
     Qt::Key_Escape,
     escape,
     {"Slet beskeden og luk", "Slett meldingen og lukk", "Withdraw the message and close"}},
    {tag::clearField, 0, noKey, {"Tøm feltet", "Tøm feltet", "Empty the field"}},
};

// The interval choices and the ready-made texts are named by their number.
const Words secondsName{"%1 sekunder", "%1 sekunder", "%1 seconds"};
const Words readyMadeName{"Færdig tekst %1", "Ferdig tekst %1", "Ready-made text %1"};

}  // namespace

ButtonGuide::ButtonGuide(const std::string& languageCode) {
    const Language language = languageOf(languageCode);
    for (const Row& row : table) {
        rows.push_back(
            {row.tag, row.qtKey, QString::fromUtf8(row.keyName[language]), QString::fromUtf8(row.name[language])});
    }
    for (const IntervalChoice& choice : intervalChoices) {
        rows.push_back({choice.tag, 0, {}, QString::fromUtf8(secondsName[language]).arg(choice.seconds)});
    }
    for (int i = 1; i <= tag::readyMadeTexts; ++i) {
        rows.push_back({tag::firstReadyMadeText + i - 1, 0, {}, QString::fromUtf8(readyMadeName[language]).arg(i)});
    }
}

QString ButtonGuide::toolTip(int wanted) const {
    const auto row = std::find_if(rows.begin(), rows.end(), [&](const Entry& e) { return e.tag == wanted; });
    if (row == rows.end()) return {};
    return row->keyName.isEmpty() ? row->name : QStringLiteral("%1 (%2)").arg(row->name, row->keyName);
}

int ButtonGuide::tagForKey(int qtKey) const {
    if (qtKey == 0 || qtKey == Qt::Key_Escape) return 0;
    const auto row = std::find_if(rows.begin(), rows.end(), [&](const Entry& e) { return e.qtKey == qtKey; });
    return row == rows.end() ? 0 : row->tag;
}

}  // namespace banko
