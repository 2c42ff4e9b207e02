// A new game: a full pool, an empty called list, and the server's records of the game cleared.
#include <string>

#include "caller/app/ViewController.h"

namespace banko {

void ViewController::startNewGame() {
    g.arrAllNumbers.clear();
    g.arrUsedNumbers.clear();
    for (int64_t n = 1; n <= 90; ++n) g.arrAllNumbers.push_back(n);
    g.strLastNumber = "00";
    saveNumbers();

    g.strInfoText = g.arrText[0];
    g.strStatusText = g.arrText[0];
    if (Label* number = findLabel(2)) number->text = "--";
    showPoolWithLanguage();

    // The game number stays, so its records on the server are cleared instead; the server's
    // confirmation of the first deletion writes the fresh record.
    deleteGameRecords("Banko", g.strGameNo);
    deleteGameRecords("BankoInfo", g.strGameNo);
    announce(g.arrText[0]);
}

}  // namespace banko
