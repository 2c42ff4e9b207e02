// Opening the card document's tab, and closing it.
#include "platform/web/WebPrintController.h"

#include <emscripten.h>

#include <utility>

namespace banko {

namespace {

// `UTF8ToString` copies both strings into JavaScript during the call, so the C strings need live
// only until it returns.
EM_JS(void, bankoOpenDocument, (const char* url, const char* secret),
      { Module.platform.print.open(UTF8ToString(url), UTF8ToString(secret)); });

EM_JS(void, bankoCloseDocument, (), { Module.platform.print.close(); });

}  // namespace

WebPrintController::WebPrintController(std::string secretWord) : secretWord(std::move(secretWord)) {}

// Only an empty path is refused; nothing is fetched to check the document exists.
bool WebPrintController::canPrint(const std::string& documentPath) { return !documentPath.empty(); }

void WebPrintController::present(const PrintJob& job) {
    // Of the job, only its document path is used; the secret goes with it for the form post.
    bankoOpenDocument(job.documentPath.c_str(), secretWord.c_str());
}

void WebPrintController::dismiss() { bankoCloseDocument(); }

// Closes the same tab as `dismiss`.
void WebPrintController::closeForCalling() { bankoCloseDocument(); }

}  // namespace banko
