// The new-game question as an alert with "Ja" and "Nej".
#include "caller/screen/NewGameConfirmation.h"

#include <utility>

namespace banko {

NewGameConfirmation::NewGameConfirmation(AlertPresenter& alerts, std::function<void()> startNewGame)
    : alerts(alerts), startNewGame(std::move(startNewGame)) {}

void NewGameConfirmation::showNewGameConfirmation() {
    Alert alert;
    alert.title = "Nyt spil?";
    alert.message = "Dette spil slettes og et nyt kan begynde";
    alert.preferredStyle = 1;
    alert.actions.push_back({"Ja", 0, startNewGame});
    alert.actions.push_back({"Nej", 0, {}});
    alerts.present(std::move(alert));
}

}  // namespace banko
