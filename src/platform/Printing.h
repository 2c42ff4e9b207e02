// Printing a document through the platform's print dialog.
#pragma once

#include <string>

namespace banko {

struct PrintJob {
    std::string documentPath;  // the file to print
    std::string jobName;
    int outputType = 0;  // 1: photo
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

}  // namespace banko
