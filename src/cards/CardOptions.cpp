// Option parsing for banko-cards.
#include "cards/CardOptions.h"

#include <charconv>

#include "cards/Card.h"
#include "cards/CardAddress.h"
#include "cards/CardKey.h"

namespace banko::cards {

namespace {

// The whole text must be read as the number: "12x" stops at the x and fails, and so do empty text,
// a leading space or plus sign, and a value outside int.
bool parseNumber(const std::string& text, int& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && !text.empty();
}

}  // namespace

Expected<CardOptions> parseCardOptions(const std::vector<std::string>& args) {
    CardOptions o;
    bool stripsGiven = false;
    bool outputGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::string value;
        bool hasValue = false;
        // Only arguments beginning with "--" split at the first '=', so "--strips=3" gives name
        // "--strips" and value "3", while "-o=x" stays whole and is rejected as unknown.
        if (auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
            hasValue = true;
        }
        // A value joined with '=' is dropped here, so "--help=x" still asks for help.
        if (name == "--help" || name == "-h") {
            o.help = true;
            continue;
        }
        if (name == "--version") {
            o.version = true;
            continue;
        }
        // "--list=x" falls past this and, as --list is not among the options that take values, is
        // reported as unknown.
        if (name == "--list" && !hasValue) {
            o.list = true;
            continue;
        }
        const bool takesValue = name == "--strips" || name == "--first-strip" || name == "-o" || name == "--output" ||
                                name == "--hall" || name == "--key-file" || name == "--new-key" ||
                                name == "--players-url";
        // The message quotes the argument as given, '=' part included.
        if (!takesValue) return unexpected("unknown option " + args[i]);
        if (!hasValue) {
            // The next argument is taken as the value whatever it looks like, so "--hall --list"
            // names the hall "--list".
            if (i + 1 >= args.size()) return unexpected(name + " needs a value");
            value = args[++i];
        }
        // An empty value fails in parseNumber. stripsGiven only shapes the range message below,
        // adding a hint to give --strips when the default count overflowed.
        if (name == "--strips" || name == "--first-strip") {
            int number = 0;
            if (!parseNumber(value, number)) return unexpected(name + " needs a whole number, not \"" + value + "\"");
            (name == "--strips" ? o.strips : o.firstStrip) = number;
            stripsGiven = stripsGiven || name == "--strips";
        } else if (value.empty()) {
            return unexpected(name + " needs a value");
        } else if (name == "-o" || name == "--output") {
            o.output = value;
            outputGiven = true;
        } else if (name == "--hall") {
            o.hall = value;
        } else if (name == "--key-file") {
            o.keyFile = value;
        } else if (name == "--players-url") {
            Expected<std::string> url = playersUrlOf(value);
            if (!url) return unexpected(url.error());
            o.playersUrl = *url;
        } else {
            o.newKeyFile = value;
        }
    }
    // Help, version and key making return before any check below, so their other options go
    // unchecked.
    if (o.help || o.version || !o.newKeyFile.empty()) return o;
    if (o.list && outputGiven) return unexpected("--list writes to standard output and makes no PDF; leave out -o");
    if (o.list && !o.playersUrl.empty())
        return unexpected("--players-url goes on the printed cards; --list prints none");
    // The count is checked before the range, and the first strip's range before the sum, so the
    // remaining-serials limit below is computed from an in-range start.
    if (o.strips < 1) return unexpected("--strips must be at least 1");
    if (o.firstStrip < kFirstStrip || o.firstStrip > kLastStrip) {
        return unexpected("--first-strip must be between " + std::to_string(kFirstStrip) + " and " +
                          std::to_string(kLastStrip));
    }
    // The strips must fit from firstStrip through kLastStrip. For example, starting two below
    // kLastStrip leaves 3 serials, so --strips 4 fails.
    if (o.strips > kLastStrip - o.firstStrip + 1) {
        return unexpected("strips " + std::to_string(o.firstStrip) + " to " +
                          std::to_string(o.firstStrip + o.strips - 1) + " go past the last serial, " +
                          std::to_string(kLastStrip) + (stripsGiven ? "" : " (give --strips)"));
    }
    return o;
}

std::string cardUsage() {
    // The opening literals are made a std::string so that + can join kKeyEnvironmentVariable, and
    // the adjacent literals after it join at compile time.
    return std::string(
               "Usage: banko-cards [options]\n"
               "Prints bingo cards (90-ball, strips of six) to an A4 PDF, two strips a page.\n"
               "\n"
               "  --strips N          how many strips (default 1)\n"
               "  --first-strip K     serial of the first strip, 1-9999 (default 1)\n"
               "  -o, --output FILE   the PDF to write (default Bankoplader.pdf)\n"
               "  --hall NAME         the hall's name, printed on every card\n"
               "  --key-file FILE     the hall's card key (else the environment's ") +
           kKeyEnvironmentVariable +
           ")\n"
           "  --players-url URL   put a QR code of the players' page on every card, URL/?card=0012-3&code=K7MX,\n"
           "                      which opens the page with the card added (e.g. https://banko.hall.example)\n"
           "  --list              instead of the PDF, write one JSON line per card to standard output:\n"
           "                      {\"serial\":\"0001-1\",\"code\":\"K7MX\",\"rows\":[[5 numbers],[...],[...]]}\n"
           "  --new-key FILE      make a new random key file (readable only by you) and stop\n"
           "  --version           the version and build\n"
           "  -h, --help          this text\n"
           "\n"
           "A card's numbers and its check code (printed beside the serial) follow from its serial and the\n"
           "key, so the key must be kept: without it no card can be checked, and with it anyone can tell\n"
           "which serial holds which numbers.\n";
}

}  // namespace banko::cards
