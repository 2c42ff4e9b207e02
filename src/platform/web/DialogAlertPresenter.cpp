// Alerts handed to the page's dialog, and the action chosen in it.
#include "platform/web/DialogAlertPresenter.h"

#include <emscripten.h>

#include <nlohmann/json.hpp>
#include <utility>

namespace banko {

namespace {

// The presenter's address travels to the page so that bankoAlertChosen can route the choice back
// here.
EM_JS(void, bankoPresentAlert, (DialogAlertPresenter * presenter, int id, const char* alert),
      { Module.platform.alerts.present(presenter, id, JSON.parse(UTF8ToString(alert))); });

}  // namespace

void DialogAlertPresenter::present(Alert alert) {
    const int id = nextId++;
    nlohmann::json titles = nlohmann::json::array();
    for (const AlertAction& action : alert.actions) titles.push_back(action.title);
    // Only titles cross to the page; handlers stay in `shown` under the id until a choice returns.
    const nlohmann::json shownAlert = {{"title", alert.title}, {"message", alert.message}, {"actions", titles}};
    shown.emplace(id, std::move(alert));
    bankoPresentAlert(this, id, shownAlert.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
}

void DialogAlertPresenter::chose(int id, int index) {
    const auto it = shown.find(id);
    if (it == shown.end()) return;
    // Removing the alert before any handler runs means a repeated choice for the same id finds
    // nothing.
    const Alert alert = std::move(it->second);
    shown.erase(it);
    // An index outside the actions, such as 2 with two actions, still drops the alert but runs
    // nothing.
    if (index < 0 || static_cast<size_t>(index) >= alert.actions.size()) return;
    if (const auto& handler = alert.actions[static_cast<size_t>(index)].handler) handler();
}

}  // namespace banko

extern "C" EMSCRIPTEN_KEEPALIVE void bankoAlertChosen(banko::DialogAlertPresenter* presenter, int id, int index) {
    presenter->chose(id, index);
}
