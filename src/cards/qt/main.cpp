// banko-cards: prints strips of bingo cards for a hall to an A4 PDF.
#include <QGuiApplication>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cards/CardKey.h"
#include "cards/CardListing.h"
#include "cards/CardOptions.h"
#include "cards/CheckCode.h"
#include "cards/StripGenerator.h"
#include "cards/qt/CardPdf.h"
#include "program/ProgramVersion.h"

using namespace banko::cards;
using banko::Expected;

namespace {

// Runs of this size or more report their progress.
constexpr int kProgressFrom = 100;

// Prints the message to standard error behind the program's name and hands back the code, so a
// caller can write return fail(...). Bad options give 2 and every other failure gives 1.
int fail(const std::string& message, int code) {
    std::fprintf(stderr, "banko-cards: %s\n", message.c_str());
    return code;
}

// The chosen strips' cards as JSON lines on standard output.
int listCards(const CardOptions& options, const StripGenerator& generator, const CheckCodes& codes) {
    // The strips run from firstStrip up to firstStrip + strips - 1. For example, firstStrip 5 with
    // strips 3 lists strips 5, 6 and 7, and each card of each strip gets its check code.
    for (int number = options.firstStrip; number < options.firstStrip + options.strips; ++number)
        for (const Card& card : generator.strip(number))
            std::printf("%s\n", cardListLine(card, codes.codeFor(card.serial)).c_str());
    // The printf calls only fill a buffer. Flushing and then checking the error flag is what
    // catches a closed or full output, so that case exits with 1 instead of reporting success.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) return fail("cannot write the card list", 1);
    return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    // argv[0] is skipped, so the parser sees only the options.
    const Expected<CardOptions> parsed = parseCardOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed) return fail(parsed.error() + " (see --help)", 2);
    const CardOptions& options = *parsed;
    if (options.help) {
        std::fputs(cardUsage().c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::fputs(banko::versionText("banko-cards").c_str(), stdout);
        return 0;
    }
    // When a new key file is asked for, that is all the run does. It writes the key and exits
    // without making any cards.
    if (!options.newKeyFile.empty()) {
        if (const Expected<void> written = writeNewKeyFile(options.newKeyFile); !written)
            return fail(written.error(), 1);
        std::fprintf(stderr, "banko-cards: wrote a new card key to %s; keep it, cards are checked with it\n",
                     options.newKeyFile.c_str());
        return 0;
    }

    const Expected<FoundKey> found = resolveKey(options.keyFile, std::getenv(kKeyEnvironmentVariable));
    if (!found) return fail(found.error(), 1);
    if (!found->warning.empty()) std::fprintf(stderr, "banko-cards: warning: %s\n", found->warning.c_str());
    const auto generator = StripGenerator::create(found->key);
    const auto codes = CheckCodes::create(found->key);
    // Either object can fail to be created, and both failures are reported with the one message.
    if (!generator || !codes) return fail("OpenSSL cannot provide HMAC-SHA256", 1);
    // Listing returns before the QGuiApplication is made, so JSON output needs no Qt setup.
    if (options.list) return listCards(options, *generator, *codes);

    // Drawing a PDF needs fonts, not a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // QGuiApplication keeps a reference to this count, so it must be a variable that lives as long
    // as app. A value of 1 hides every option from Qt.
    int qtArgc = 1;  // the options are ours; Qt sees only the program name
    QGuiApplication app(qtArgc, argv);

    // Runs of fewer than kProgressFrom strips print no progress at all.
    const bool showProgress = options.strips >= kProgressFrom;
    const bool terminal = isatty(STDERR_FILENO) != 0;
    int lastTenth = 0;
    // On a terminal the line is redrawn in place with a carriage return. Otherwise a line is
    // printed each time a new tenth is reached: with 250 strips, done 25 gives tenth 1 and prints,
    // 26 to 49 stay at 1 and print nothing, and 50 prints again.
    auto progress = [&](int done) {
        if (!showProgress) return;
        if (terminal) {
            std::fprintf(stderr, "\rbanko-cards: %d of %d strips", done, options.strips);
        } else if (int tenth = done * 10 / options.strips; tenth > lastTenth) {
            lastTenth = tenth;
            std::fprintf(stderr, "banko-cards: %d of %d strips\n", done, options.strips);
        }
        // Ends the redrawn line once the last strip is done, so later messages start on a fresh
        // line.
        if (terminal && done == options.strips) std::fputc('\n', stderr);
    };
    const CardPdfRequest request{QString::fromStdString(options.output), QString::fromStdString(options.hall),
                                 options.playersUrl, options.firstStrip, options.strips};
    if (const Expected<void> written = writeCardPdf(request, *generator, *codes, progress); !written)
        return fail(written.error(), 1);
    // The first four characters of a serial such as 0012-3 are its strip number. Pages are rounded
    // up at two strips a page, so 3 strips give 2 pages.
    std::fprintf(stderr, "banko-cards: wrote strips %s to %s (%d cards, %d pages) to %s\n",
                 formatSerial({options.firstStrip, 1}).substr(0, 4).c_str(),
                 formatSerial({options.firstStrip + options.strips - 1, 1}).substr(0, 4).c_str(),
                 options.strips * kCardsPerStrip, (options.strips + 1) / 2, options.output.c_str());
    return 0;
}
