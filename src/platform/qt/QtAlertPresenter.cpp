// Alerts as Qt message boxes over the caller's window.
#include "platform/qt/QtAlertPresenter.h"

#include <QMessageBox>
#include <QPushButton>
#include <memory>

namespace banko {

QtAlertPresenter::QtAlertPresenter(QWidget* parent) : parent_(parent) {}

void QtAlertPresenter::present(Alert alert) {
    auto* box = new QMessageBox(parent_.data());
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowTitle(QString::fromStdString(alert.title));
    box->setText(QString::fromStdString(alert.title));
    box->setInformativeText(QString::fromStdString(alert.message));
    box->setIcon(QMessageBox::NoIcon);

    auto shared = std::make_shared<Alert>(std::move(alert));
    for (size_t i = 0; i < shared->actions.size(); ++i) {
        // One role for all keeps the buttons in the actions' order, and with no reject or
        // escape button the box cannot be closed past its actions.
        QPushButton* button = box->addButton(QString::fromStdString(shared->actions[i].title), QMessageBox::AcceptRole);
        if (i == 0) box->setDefaultButton(button);
        QObject::connect(button, &QPushButton::clicked, box, [box, shared, i] {
            box->close();
            if (shared->actions[i].handler) shared->actions[i].handler();
        });
    }
    box->setWindowModality(parent_ ? Qt::WindowModal : Qt::NonModal);
    box->show();
}

}  // namespace banko
