// Alerts over the screen: a title, a message and the actions that close it.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace banko {

struct AlertAction {
    std::string title;
    int style = 0;                  // 0: default
    std::function<void()> handler;  // may be empty; runs on the main thread
};

struct Alert {
    std::string title;
    std::string message;
    int preferredStyle = 1;  // 1: a centred alert
    std::vector<AlertAction> actions;
};

// Presents alerts over the screen. Either action closes the alert; the clock keeps ticking.
class AlertPresenter {
public:
    virtual ~AlertPresenter() = default;
    virtual void present(Alert alert) = 0;
};

}  // namespace banko
