// Alerts as a dialog in the page.
#pragma once

#include <map>

#include "platform/Alerts.h"

namespace banko {

// Shows each alert as a modal dialog over the caller's screen, with one button per action in
// the actions' order; only an action closes it (Esc does not), and the clock keeps ticking
// meanwhile. Lives as long as the page.
class DialogAlertPresenter : public AlertPresenter {
public:
    void present(Alert alert) override;

    // The caller chose action `index` of alert `id`: runs its handler once. For the page's bridge.
    void chose(int id, int index);

private:
    std::map<int, Alert> shown;
    int nextId = 1;
};

}  // namespace banko
