// Printing a PDF document through Qt's print dialog, its pages rendered with QtPdf.
#include "platform/qt/QtPrintController.h"

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QSpinBox>
#include <algorithm>

namespace banko {

bool printPdfPages(QPdfDocument& document, QPrinter& printer) {
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    const QRect area = painter.viewport();
    const double dpi = std::min(300, printer.resolution());
    for (int page = 0; page < document.pageCount(); ++page) {
        if (page > 0 && !printer.newPage()) return false;
        const QSizeF points = document.pagePointSize(page);
        if (points.isEmpty()) continue;
        const QSize pixels = (points * dpi / 72.0).toSize();
        QImage rendered = document.render(page, pixels);
        QImage sheet(pixels, QImage::Format_RGB32);
        sheet.fill(Qt::white);  // PDF pages may leave their background transparent
        {
            QPainter onWhite(&sheet);
            onWhite.drawImage(0, 0, rendered);
        }
        QSizeF target = points;
        target.scale(area.size(), Qt::KeepAspectRatio);
        const QRectF where(area.x() + (area.width() - target.width()) / 2.0,
                           area.y() + (area.height() - target.height()) / 2.0, target.width(), target.height());
        painter.drawImage(where, sheet);
    }
    return painter.end();
}

QtPrintController::QtPrintController(QWidget* parent) : parent_(parent) { printing_.setMaxThreadCount(1); }

QtPrintController::~QtPrintController() {
    // The dialog paints into our printer; it must not outlive it.
    delete dialog_.data();
    printing_.waitForDone();
}

bool QtPrintController::canPrint(const std::string& documentPath) {
    QPdfDocument document;
    return document.load(QString::fromStdString(documentPath)) == QPdfDocument::Error::None && document.pageCount() > 0;
}

void QtPrintController::present(const PrintJob& job) {
    dismiss();
    printer_ = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer_->setDocName(QString::fromStdString(job.jobName));
    if (job.outputType == 1) printer_->setColorMode(QPrinter::Color);

    auto* dialog = new QPrintDialog(printer_.get(), parent_.data());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::NonModal);
    dialog->setOption(QAbstractPrintDialog::PrintToFile, true);
    dialog->setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog->setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    const bool oneCopy = !job.showsNumberOfCopies;
    if (oneCopy) {
        dialog->setOption(QAbstractPrintDialog::PrintCollateCopies, false);
        // Qt's Unix dialog names its spin box "copies"; hide it and the label that names it.
        // Where the name is not found, one copy is still enforced when printing.
        if (auto* copies = dialog->findChild<QSpinBox*>("copies")) {
            copies->setValue(1);
            copies->hide();
            for (QLabel* label : dialog->findChildren<QLabel*>()) {
                if (label->buddy() == copies) label->hide();
            }
        }
    }
    QObject::connect(dialog, qOverload<QPrinter*>(&QPrintDialog::accepted), dialog,
                     [this, job, oneCopy] { print(job, oneCopy); });
    dialog_ = dialog;
    dialog->show();
}

void QtPrintController::dismiss() {
    // Delete now rather than later: the next dialog gets a new printer, and this one must
    // not be left holding the old.
    if (dialog_) {
        dialog_->reject();
        delete dialog_.data();
    }
}

void QtPrintController::closeForCalling() { dismiss(); }

bool QtPrintController::waitForPrints(int timeoutMs) { return printing_.waitForDone(timeoutMs); }

void QtPrintController::print(const PrintJob& job, bool oneCopy) {
    // The dialog has written the user's choices into the printer; keep our own fields.
    printer_->setDocName(QString::fromStdString(job.jobName));
    if (job.outputType == 1) printer_->setColorMode(QPrinter::Color);
    if (oneCopy) printer_->setCopyCount(1);
    // From here on the printer is the worker's alone: the next dialog gets a new one.
    std::shared_ptr<QPrinter> printer = std::move(printer_);
    printing_.start([printer, path = QString::fromStdString(job.documentPath)] {
        QPdfDocument document;  // made, used and destroyed on the worker
        if (document.load(path) != QPdfDocument::Error::None) return;
        printPdfPages(document, *printer);
    });
}

}  // namespace banko
