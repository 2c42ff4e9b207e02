// The caller's image buttons by tag: their names in the device's language, and the keys that
// press them on a keyboard.
#pragma once

#include <QString>

#include <string>
#include <vector>

namespace banko {

// The view tags the window needs by name. They are the layout's numbers.
namespace tag {
constexpr int intervalLabel = 6;
constexpr int newGame = 101;
constexpr int startPause = 102;
constexpr int speech = 103;
constexpr int print = 104;
constexpr int checkBoard = 105;
constexpr int interval = 106;
constexpr int infoPage = 107;
constexpr int gameMode = 108;
constexpr int message = 109;
constexpr int serverLink = 111;
constexpr int checkBoardTitle = 400;
constexpr int firstIntervalChoice = 602;
constexpr int lastIntervalChoice = 610;
constexpr int acceptMessage = 901;
constexpr int dropMessage = 902;
constexpr int firstReadyMadeText = 911;
constexpr int clearField = 915;
}  // namespace tag

// One table, read by the tooltips and by the keys. Immutable after construction.
class ButtonGuide {
public:
    // "nb" Norwegian, "en" English, "da" and every other code Danish, as the caller's texts.
    explicit ButtonGuide(const std::string& languageCode);

    // The button's name and, when a key presses it, the key in brackets: "Nyt spil (N)".
    // Empty for a tag that names no image button.
    QString toolTip(int tag) const;
    // The main button that `qtKey` (a Qt::Key) presses, or 0 when the key presses none.
    // Esc is not here: which button it presses depends on the panel that is open.
    int tagForKey(int qtKey) const;

private:
    struct Entry {
        int tag;
        int qtKey;        // 0: no key of its own
        QString keyName;  // as the tooltip shows it
        QString name;
    };
    std::vector<Entry> rows;
};

}  // namespace banko
