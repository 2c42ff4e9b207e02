// Printing a PDF document through Qt's print dialog, its pages rendered with QtPdf.
#pragma once

#include <QPdfDocument>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QThreadPool>
#include <QWidget>
#include <memory>

#include "platform/Printing.h"

namespace banko {

// Paints every page of `document` onto `printer`, each on white and scaled to fit the
// printable area with its aspect kept; false when the printer could not be painted on.
// Pages are rasterised at up to 300 dpi, which keeps a page's image at tens of megabytes.
// Any thread (Qt paints on a QPrinter and renders QtPdf pages off the GUI thread), as long
// as no other thread uses the document or the printer meanwhile.
bool printPdfPages(QPdfDocument& document, QPrinter& printer);

// Shows a non-modal QPrintDialog: the caller's screen stays live, so the print button can
// take the dialog away again. On "Print" the document goes to the chosen printer with the
// job's name as the document name; output type 1 (photo) prints in colour. Qt has no
// option to hide the number of copies: when the job asks for that, the copies field of the
// dialog is hidden where Qt's dialog names it, and one copy is printed whatever is chosen.
// The pages are rendered and painted on a worker thread, one print after another, so the
// screen and its clock never wait for them; destroying the controller waits for the prints
// under way. REQUIRES: main thread.
class QtPrintController : public PrintController {
public:
    explicit QtPrintController(QWidget* parent);
    ~QtPrintController() override;

    bool canPrint(const std::string& documentPath) override;
    void present(const PrintJob& job) override;
    void dismiss() override;
    void closeForCalling() override;

    // The dialog now shown, or null; lets the window and the tests reach it.
    QPrintDialog* dialog() const { return dialog_.data(); }
    // Waits until every print sent has been painted; false if `timeoutMs` passed first.
    // For tests; never on a path that must not block.
    bool waitForPrints(int timeoutMs);

private:
    void print(const PrintJob& job, bool oneCopy);

    QPointer<QWidget> parent_;
    std::shared_ptr<QPrinter> printer_;  // shared with the print under way, which outlives the dialog
    QPointer<QPrintDialog> dialog_;
    QThreadPool printing_;  // one thread: prints go out in the order sent
};

}  // namespace banko
