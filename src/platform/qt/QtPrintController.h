// Printing a PDF document through Qt's print dialog, its pages rendered with QtPdf.
#pragma once

#include <QPdfDocument>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QWidget>
#include <memory>

#include "platform/Printing.h"

namespace banko {

// Paints every page of `document` onto `printer`, each on white and scaled to fit the
// printable area with its aspect kept; false when the printer could not be painted on.
// Pages are rasterised at up to 300 dpi, which keeps a page's image at tens of megabytes.
bool printPdfPages(QPdfDocument& document, QPrinter& printer);

// Shows a non-modal QPrintDialog: the caller's screen stays live, so the print button can
// take the dialog away again. On "Print" the document goes to the chosen printer with the
// job's name as the document name; output type 1 (photo) prints in colour. Qt has no
// option to hide the number of copies: when the job asks for that, the copies field of the
// dialog is hidden where Qt's dialog names it, and one copy is printed whatever is chosen.
// REQUIRES: main thread.
class QtPrintController : public PrintController {
public:
    explicit QtPrintController(QWidget* parent);
    ~QtPrintController() override;

    bool canPrint(const std::string& documentPath) override;
    void present(const PrintJob& job) override;
    void dismiss() override;

    // The dialog now shown, or null; lets the window and the tests reach it.
    QPrintDialog* dialog() const { return dialog_.data(); }

private:
    void print(const PrintJob& job, bool oneCopy);

    QPointer<QWidget> parent_;
    std::unique_ptr<QPrinter> printer_;
    QPointer<QPrintDialog> dialog_;
};

}  // namespace banko
