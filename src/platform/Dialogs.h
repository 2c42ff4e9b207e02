// Alerts, printing, the browser and the idle timer: what reaches outside the screen.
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

struct PrintJob {
    std::string documentPath;  // the file to print
    std::string jobName;
    int outputType = 0;        // 1: photo
    bool showsNumberOfCopies = true;
};

// The shared print controller and its dialog.
class PrintController {
public:
    virtual ~PrintController() = default;
    virtual bool canPrint(const std::string& documentPath) = 0;
    // Shows the print dialog and returns at once.
    virtual void present(const PrintJob& job) = 0;
    // Takes the dialog away; harmless when none is shown.
    virtual void dismiss() = 0;
    // The calling starts: an open dialog is closed, since cards are not printed while numbers
    // are called. A print already sent from it goes on. Harmless when none is shown.
    virtual void closeForCalling() = 0;
};

class Browser {
public:
    virtual ~Browser() = default;
    virtual bool canOpen(const std::string& url) = 0;
    // Opens the address in the platform's browser and returns at once.
    virtual void open(const std::string& url) = 0;
};

// The device's automatic dimming and locking.
class IdleTimer {
public:
    virtual ~IdleTimer() = default;
    virtual void setIdleTimerDisabled(bool disabled) = 0;
};

}  // namespace banko
