// Printing the hall's bingo cards and opening its information page.
#include <string>

#include "caller/app/ViewController.h"

namespace banko {

namespace {

std::string lastPathComponent(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

void ViewController::printCards() {
    // Presses alternate between asking for the dialog and dismissing it; cards are never
    // printed while numbers are called.
    if (g.boolPrintShown || g.boolRunning) {
        g.boolPrintShown = false;
        s.printController.dismiss();
        return;
    }
    g.boolPrintShown = true;

    const auto document = s.device.resourcePath("Bankoplader", "pdf");
    if (!document) return;
    if (!s.printController.canPrint(*document)) return;

    PrintJob job;
    job.documentPath = *document;
    job.jobName = lastPathComponent(*document);
    job.outputType = 1;
    job.showsNumberOfCopies = false;
    s.printController.present(job);
}

void ViewController::openInfoPage() {
    const std::string url = config().siteBaseUrl + "/Kuglesalen/Kuglesalen.html";
    if (!s.browser.canOpen(url)) return;
    s.browser.open(url);
}

}  // namespace banko
