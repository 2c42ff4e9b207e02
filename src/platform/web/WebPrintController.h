// Printing the card document with the browser's own print.
#pragma once

#include <string>

#include "platform/Printing.h"

namespace banko {

// The card document holds every card's check code, so the game server gives it only to a form
// post that carries the callers' secret (never a link). `present` posts that form into a tab of
// its own, where the browser shows the document with its own print button; `dismiss` and
// `closeForCalling` close that tab. Must be asked for inside a press, or the browser blocks the tab.
class WebPrintController : public PrintController {
public:
    explicit WebPrintController(std::string secretWord);

    // Any address the device gave: whether the server has the document shows in the tab.
    bool canPrint(const std::string& documentPath) override;
    void present(const PrintJob& job) override;
    void dismiss() override;
    void closeForCalling() override;

private:
    std::string secretWord;
};

}  // namespace banko
