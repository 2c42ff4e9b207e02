// Alerts as Qt message boxes over the caller's window.
#pragma once

#include <QPointer>
#include <QWidget>

#include "platform/Alerts.h"

namespace banko {

// Shows each alert as a QMessageBox with one button per action, in the actions' order.
// The box is window-modal and opened without a nested event loop: the clock and the
// network go on while it is open, and the screen beneath takes no presses, as with a
// phone's alert. Only an action closes it; the action's handler runs on the main thread
// after the box has closed. REQUIRES: main thread.
class QtAlertPresenter : public AlertPresenter {
public:
    // `parent` is the window the alerts appear over; it may be null (a free-standing box).
    explicit QtAlertPresenter(QWidget* parent);
    void present(Alert alert) override;

private:
    QPointer<QWidget> parent_;
};

}  // namespace banko
