// Tests of the alert, the print controller and the browser on the offscreen platform.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>

#include "QtTestSupport.h"
#include "platform/qt/QtAlertPresenter.h"
#include "platform/qt/QtBrowser.h"
#include "platform/qt/QtPrintController.h"
#include "platform/qt/QtRepeatingTimer.h"

namespace banko {
namespace {

using test::spinUntil;

QMessageBox* openBox(QWidget& parent) {
    const auto boxes = parent.findChildren<QMessageBox*>();
    for (QMessageBox* box : boxes) {
        if (box->isVisible()) return box;
    }
    return nullptr;
}

std::vector<std::string> buttonTitles(QMessageBox& box) {
    std::vector<std::string> titles;
    // The layout's order is the order on screen.
    for (QPushButton* b : box.findChildren<QPushButton*>()) {
        if (box.buttonRole(b) != QMessageBox::InvalidRole) titles.push_back(b->text().toStdString());
    }
    return titles;
}

QPushButton* buttonTitled(QMessageBox& box, const QString& title) {
    for (QAbstractButton* b : box.buttons()) {
        if (b->text() == title) return qobject_cast<QPushButton*>(b);
    }
    return nullptr;
}

Alert newGameAlert(int& yes, int& no) {
    Alert alert;
    alert.title = "Nyt spil?";
    alert.message = "Dette spil slettes og et nyt kan begynde";
    alert.actions.push_back({"Ja", 0, [&yes] { ++yes; }});
    alert.actions.push_back({"Nej", 0, [&no] { ++no; }});
    return alert;
}

TEST(QtAlertPresenterTest, ShowsTheAlertWithoutStoppingTheEventLoopAndRunsTheChosenAction) {
    QWidget window;
    window.resize(375, 667);
    window.show();
    QtAlertPresenter presenter(&window);
    int yes = 0;
    int no = 0;
    presenter.present(newGameAlert(yes, no));  // returns: no nested event loop

    QMessageBox* box = openBox(window);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "Nyt spil?");
    EXPECT_EQ(box->informativeText(), "Dette spil slettes og et nyt kan begynde");
    EXPECT_EQ(buttonTitles(*box), (std::vector<std::string>{"Ja", "Nej"}));
    EXPECT_NE(box->windowModality(), Qt::ApplicationModal);

    // The clock's timer keeps firing while the alert is up.
    int ticks = 0;
    QTimer clock;
    QObject::connect(&clock, &QTimer::timeout, [&] { ++ticks; });
    clock.start(5);
    ASSERT_TRUE(spinUntil([&] { return ticks >= 3; }));
    EXPECT_TRUE(box->isVisible());

    // Closing the window by hand does not get past the actions.
    box->close();
    EXPECT_TRUE(box->isVisible());

    buttonTitled(*box, "Ja")->click();
    EXPECT_EQ(yes, 1);
    EXPECT_EQ(no, 0);
    EXPECT_EQ(openBox(window), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.findChildren<QMessageBox*>().isEmpty());
}

TEST(QtAlertPresenterTest, AnActionWithoutAHandlerJustClosesTheAlert) {
    QWidget window;
    window.show();
    QtAlertPresenter presenter(&window);
    int yes = 0;
    int no = 0;
    Alert alert = newGameAlert(yes, no);
    alert.actions[1].handler = nullptr;
    presenter.present(alert);
    QMessageBox* box = openBox(window);
    ASSERT_NE(box, nullptr);
    buttonTitled(*box, "Nej")->click();
    EXPECT_EQ(openBox(window), nullptr);
    EXPECT_EQ(yes, 0);
}

// Writes a PDF of `pages` pages, each with a black square, and returns its path.
QString writePdf(const QTemporaryDir& dir, const QString& name, int pages) {
    const QString path = dir.filePath(name);
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setResolution(72);
    QPainter painter(&writer);
    for (int i = 0; i < pages; ++i) {
        if (i > 0) writer.newPage();
        painter.fillRect(QRect(100, 100, 200, 200), Qt::black);
        painter.drawText(QPoint(100, 400), QString("Bankoplade %1").arg(i + 1));
    }
    painter.end();
    return path;
}

TEST(QtPrintControllerTest, CanPrintOnlyAReadablePdfWithPages) {
    QTemporaryDir dir;
    const QString good = writePdf(dir, "Bankoplader.pdf", 2);

    // The same file cut short, and a text that only calls itself a PDF.
    QFile in(good);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();
    QFile cut(dir.filePath("cut.pdf"));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    cut.write(bytes.left(bytes.size() / 3));
    cut.close();
    QFile fake(dir.filePath("fake.pdf"));
    ASSERT_TRUE(fake.open(QIODevice::WriteOnly));
    fake.write("%PDF-1.4\nthis is not a document\n");
    fake.close();

    QtPrintController controller(nullptr);
    EXPECT_TRUE(controller.canPrint(good.toStdString()));
    EXPECT_FALSE(controller.canPrint(dir.filePath("cut.pdf").toStdString()));
    EXPECT_FALSE(controller.canPrint(dir.filePath("fake.pdf").toStdString()));
    EXPECT_FALSE(controller.canPrint(dir.filePath("missing.pdf").toStdString()));
    EXPECT_FALSE(controller.canPrint(""));
}

// Whether `image` has dark pixels and is white where the page is empty (low on the left,
// inside the printer's margins, which stay unpainted).
bool looksPrinted(const QImage& image) {
    if (image.isNull()) return false;
    int dark = 0;
    for (int y = 0; y < image.height(); y += 4) {
        for (int x = 0; x < image.width(); x += 4) dark += qGray(image.pixel(x, y)) < 64 ? 1 : 0;
    }
    const QRgb empty = image.pixel(image.width() / 8, image.height() * 7 / 8);
    return dark > 0 && qRed(empty) > 240 && qGreen(empty) > 240 && qBlue(empty) > 240;
}

TEST(QtPrintControllerTest, PrintsEveryPageOnWhite) {
    QTemporaryDir dir;
    QPdfDocument source;
    ASSERT_EQ(source.load(writePdf(dir, "Bankoplader.pdf", 3)), QPdfDocument::Error::None);

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("printed.pdf"));
    ASSERT_TRUE(printPdfPages(source, printer));

    QPdfDocument printed;
    ASSERT_EQ(printed.load(dir.filePath("printed.pdf")), QPdfDocument::Error::None);
    ASSERT_EQ(printed.pageCount(), 3);
    for (int page = 0; page < 3; ++page) {
        SCOPED_TRACE(page);
        QImage image = printed.render(page, QSize(210, 297));
        QImage onWhite(image.size(), QImage::Format_RGB32);
        onWhite.fill(Qt::magenta);  // a transparent page would show through
        QPainter(&onWhite).drawImage(0, 0, image);
        EXPECT_TRUE(looksPrinted(onWhite));
    }
}

TEST(QtPrintControllerTest, PresentsANonModalDialogThatDismissTakesAway) {
    QTemporaryDir dir;
    QWidget window;
    window.show();
    QtPrintController controller(&window);
    controller.dismiss();  // nothing shown: harmless

    PrintJob job;
    job.documentPath = writePdf(dir, "Bankoplader.pdf", 1).toStdString();
    job.jobName = "Bankoplader.pdf";
    job.outputType = 1;
    job.showsNumberOfCopies = false;
    controller.present(job);

    QPointer<QPrintDialog> dialog = controller.dialog();
    ASSERT_FALSE(dialog.isNull());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowModality(), Qt::NonModal);
    EXPECT_EQ(dialog->printer()->docName(), "Bankoplader.pdf");
    EXPECT_EQ(dialog->printer()->colorMode(), QPrinter::Color);
    // Qt's Unix dialog has a copies field of this name; it must not be offered.
    QSpinBox* copies = dialog->findChild<QSpinBox*>("copies");
    ASSERT_NE(copies, nullptr);
    EXPECT_TRUE(copies->isHidden());
    for (QLabel* label : dialog->findChildren<QLabel*>()) {
        EXPECT_TRUE(label->buddy() != copies || label->isHidden());
    }

    controller.dismiss();
    EXPECT_TRUE(dialog.isNull());
    EXPECT_EQ(controller.dialog(), nullptr);
    controller.dismiss();

    // A second present after a dismissal shows a fresh dialog, which a start closes too.
    controller.present(job);
    ASSERT_NE(controller.dialog(), nullptr);
    EXPECT_TRUE(controller.dialog()->isVisible());
    dialog = controller.dialog();
    controller.closeForCalling();
    EXPECT_TRUE(dialog.isNull());
    EXPECT_EQ(controller.dialog(), nullptr);
    controller.closeForCalling();
}

// The caller's print job for a card document of `pages` pages written into `dir`.
PrintJob cardJob(const QTemporaryDir& dir, int pages) {
    PrintJob job;
    job.documentPath = writePdf(dir, "Bankoplader.pdf", pages).toStdString();
    job.jobName = "Bankoplader.pdf";
    job.outputType = 1;
    return job;
}

// Presents the job and presses Print in the dialog with a PDF file as the printer (there is
// no printer on a test machine); false if this dialog offers no file to print to.
bool printToFile(QtPrintController& controller, const PrintJob& job, const QString& outPath) {
    controller.present(job);
    if (controller.dialog() == nullptr) return false;
    auto* fileName = controller.dialog()->findChild<QLineEdit*>("filename");
    if (fileName == nullptr) return false;
    fileName->setText(outPath);
    controller.dialog()->accept();
    return true;
}

TEST(QtPrintControllerTest, PrintingFromTheDialogSendsEveryPageUnderTheJobsName) {
    QTemporaryDir dir;
    QtPrintController controller(nullptr);
    const PrintJob job = cardJob(dir, 2);
    if (!printToFile(controller, job, dir.filePath("out.pdf"))) GTEST_SKIP() << "this print dialog has no file field";
    ASSERT_TRUE(controller.waitForPrints(60000));

    QPdfDocument printed;
    ASSERT_EQ(printed.load(dir.filePath("out.pdf")), QPdfDocument::Error::None);
    EXPECT_EQ(printed.pageCount(), 2);
    EXPECT_EQ(printed.metaData(QPdfDocument::MetaDataField::Title).toString(), "Bankoplader.pdf");
}

TEST(QtPrintControllerTest, TheClockKeepsTimeWhileALongDocumentPrints) {
    QTemporaryDir dir;
    QtPrintController controller(nullptr);
    const PrintJob job = cardJob(dir, 25);

    // The caller's clock, ticking twenty times faster so that a stall shows in a short print.
    constexpr double tickSeconds = 0.05;
    QtRepeatingTimer clock;
    int ticks = 0;
    QElapsedTimer running;
    clock.scheduleRepeating(tickSeconds, [&ticks] { ++ticks; });
    running.start();
    if (!printToFile(controller, job, dir.filePath("out.pdf"))) GTEST_SKIP() << "this print dialog has no file field";
    ASSERT_TRUE(spinUntil([&] { return controller.waitForPrints(0); }, 300000)) << "the print did not finish";
    const auto due = static_cast<int>(static_cast<double>(running.elapsed()) / 1000.0 / tickSeconds);

    QPdfDocument printed;
    ASSERT_EQ(printed.load(dir.filePath("out.pdf")), QPdfDocument::Error::None);
    EXPECT_EQ(printed.pageCount(), 25);
    // Printing on the GUI thread misses nearly every tick; a busy machine may miss some.
    ASSERT_GE(due, 10) << "the print was too quick to tell";
    EXPECT_GE(ticks, due / 2) << ticks << " ticks of " << due << " due";
}

TEST(QtBrowserTest, OnlyWebAddressesWithAHostAreOpened) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"https://kuglesalen.example/Kuglesalen/Kuglesalen.html", true},
        {"http://127.0.0.1:8080/Kuglesalen/Kuglesalen.html", true},
        {"HTTPS://Kuglesalen.example/", true},
        {"ftp://kuglesalen.example/file", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://", false},
        {"https://exa mple.com/", false},
        {"/Kuglesalen/Kuglesalen.html", false},
        {"", false},
    };
    for (const auto& [url, web] : cases) EXPECT_EQ(isWebAddress(url), web) << url;

    // The offscreen platform has no desktop to open anything with.
    QtBrowser browser;
    EXPECT_FALSE(browser.canOpen("https://kuglesalen.example/Kuglesalen/Kuglesalen.html"));
}

}  // namespace
}  // namespace banko
