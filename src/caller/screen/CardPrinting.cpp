// The print button's dialog of the card document, and its dismissal.
#include "caller/screen/CardPrinting.h"

#include <string>

namespace banko {

namespace {

// Keeps only what follows the last '/', so "docs/Bankoplader.pdf" gives "Bankoplader.pdf"; a path
// with no slash comes back whole, and one ending in '/' gives an empty name.
std::string lastPathComponent(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

CardPrinting::CardPrinting(PrintController& printController, Device& device, PrintDialogState& dialog,
                           const GameState& game)
    : printController(printController), device(device), dialog(dialog), game(game) {}

void CardPrinting::printCards() {
    // An open dialog or a running game turns the press into a dismissal: the flag is cleared and
    // nothing is presented.
    if (dialog.boolPrintShown || game.boolRunning) {
        dialog.boolPrintShown = false;
        printController.dismiss();
        return;
    }
    // The flag is set before the document is looked for, so the press after a missing or
    // unprintable document is taken as a dismissal.
    dialog.boolPrintShown = true;

    const auto document = device.resourcePath("Bankoplader", "pdf");
    if (!document) return;
    if (!printController.canPrint(*document)) return;

    PrintJob job;
    job.documentPath = *document;
    job.jobName = lastPathComponent(*document);
    job.outputType = 1;
    job.showsNumberOfCopies = false;
    printController.present(job);
}

}  // namespace banko
