// Reading the command line with QCommandLineParser.
#include "caller/qt/CallerOptions.h"

#include <QCommandLineParser>
#include <QRegularExpression>
#include <QUrl>

#include "program/ProgramVersion.h"

namespace banko {

namespace {
// Bounds in points for either side of `--screen`, used by `parseScreenSize` and quoted in its
// error message.
constexpr int minSide = 100;
constexpr int maxSide = 4096;
// Used for the usage line and the version text, so neither depends on the path the program was
// started by.
const QString programName = QStringLiteral("banko-caller");

// The text must parse in strict mode, use the http or https scheme and name a host. An address
// whose host is empty is refused even when the scheme is right.
bool isWebAddress(const QString& text) {
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")) &&
           !url.host().isEmpty();
}
}  // namespace

// Only checks that one of the three variables is non-empty; it does not try to reach the display.
bool displayAvailable() {
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// Example: " 375x667 " is trimmed, matches, and gives 375 by 667. "50x50" matches but falls below
// the 100 minimum. "99999x200" matches, since five digits cannot overflow `toInt`, and is then
// refused by the 4096 maximum. "1x2x3" fails the pattern.
std::optional<QSize> parseScreenSize(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,5})[xX](\\d{1,5})$"));
    const auto match = pattern.match(text.trimmed());
    if (!match.hasMatch()) return std::nullopt;
    const int width = match.captured(1).toInt();
    const int height = match.captured(2).toInt();
    if (width < minSide || height < minSide || width > maxSide || height > maxSide) return std::nullopt;
    return QSize(width, height);
}

// Checks run in a fixed order: parse errors, then `--help`, `--version`, stray arguments, and
// finally the values. The first one that fails returns with no options, exit code 0 for help or
// version and 2 for a mistake.
ParsedCommandLine parseCallerCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Banko caller: draws, shows and announces the numbers of a game "
                       "and reports them to the game server."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this list of options and leave."));
    const QCommandLineOption version(QStringLiteral("version"),
                                     QStringLiteral("Show the version and build, and leave."));
    const QCommandLineOption screen(QStringLiteral("screen"),
                                    QStringLiteral("Size of the screen in points, portrait, e.g. 320x480 or "
                                                   "768x1024 (default 375x667). The window shows it scaled to "
                                                   "any size, landscape included."),
                                    QStringLiteral("WxH"));
    const QCommandLineOption serverUrl(
        QStringLiteral("server-url"), QStringLiteral("Base address of the game server (default " BANKO_SERVER_URL ")."),
        QStringLiteral("URL"));
    const QCommandLineOption siteUrl(
        QStringLiteral("site-url"), QStringLiteral("Base address of the hall's web site (default " BANKO_SITE_URL ")."),
        QStringLiteral("URL"));
    const QCommandLineOption secretFile(QStringLiteral("secret-file"),
                                        QStringLiteral("File holding the secret shared with the game server; "
                                                       "BANKO_SECRET in the environment also sets it. It is never "
                                                       "printed."),
                                        QStringLiteral("FILE"));
    const QCommandLineOption cardKeyFile(
        QStringLiteral("card-key-file"),
        QStringLiteral("File holding the hall's card key, as banko-cards printed the cards with; "
                       "BANKO_CARD_KEY in the environment also sets it. With it the card check works "
                       "out a card's numbers from its serial; without it the card check asks the game server. "
                       "It is never printed."),
        QStringLiteral("FILE"));
    const QCommandLineOption fullScreen(QStringLiteral("fullscreen"),
                                        QStringLiteral("Start in full screen; F11 switches it on and off."));
    const QCommandLineOption firstFrame(QStringLiteral("quit-after-first-frame"),
                                        QStringLiteral("Print the time from start to the first drawn frame, then "
                                                       "leave (for benchmarks)."));
    parser.addOption(help);
    parser.addOption(version);
    parser.addOption(screen);
    parser.addOption(serverUrl);
    parser.addOption(siteUrl);
    parser.addOption(secretFile);
    parser.addOption(cardKeyFile);
    parser.addOption(fullScreen);
    parser.addOption(firstFrame);

    // `parse` neither prints nor exits, unlike `process`, so the message and exit code go back to
    // the caller to act on.
    if (!parser.parse(arguments)) return {std::nullopt, parser.errorText() + QStringLiteral("\n"), 2};
    if (parser.isSet(help)) {
        // The program's own name, whatever path it was started by (and before Qt runs).
        const QString text = parser.helpText();
        // The first line of `helpText` is Qt's usage line built from the program path. It is
        // replaced by one with the fixed name, and everything from the first newline on is kept.
        return {std::nullopt, QStringLiteral("Usage: %1 [options]").arg(programName) + text.mid(text.indexOf('\n')), 0};
    }
    if (parser.isSet(version)) return {std::nullopt, QString::fromStdString(versionText(programName.toStdString())), 0};
    // No positional arguments are declared, so any one is a mistake; only the first is named in
    // the message.
    if (!parser.positionalArguments().isEmpty()) {
        return {std::nullopt, QStringLiteral("Unexpected argument: ") + parser.positionalArguments().first() + "\n", 2};
    }

    CallerOptions options;
    // The range is checked before the shape. A square size such as 500x500 passes, since only a
    // width greater than the height is refused.
    if (parser.isSet(screen)) {
        const auto size = parseScreenSize(parser.value(screen));
        if (!size) {
            return {std::nullopt,
                    QStringLiteral("--screen wants WxH with sides from %1 to %2 points, e.g. 375x667.\n")
                        .arg(minSide)
                        .arg(maxSide),
                    2};
        }
        // The layout is made for portrait screens only; a landscape window is served by
        // scaling the portrait screen into it.
        if (size->width() > size->height()) {
            return {std::nullopt,
                    QStringLiteral("--screen is the portrait screen the caller is laid out for (width at most the "
                                   "height), e.g. 375x667 or 768x1024; the window scales it to any window, "
                                   "landscape too.\n"),
                    2};
        }
        options.screen = *size;
    }
    // Both address options share one check through pairs of option and field pointers. The message
    // names the option by its first name, so it reads "--server-url" or "--site-url".
    for (const auto& [option, target] :
         {std::pair{&serverUrl, &options.serverUrl}, std::pair{&siteUrl, &options.siteUrl}}) {
        if (!parser.isSet(*option)) continue;
        const QString value = parser.value(*option);
        if (!isWebAddress(value)) {
            return {std::nullopt,
                    QStringLiteral("--%1 wants an http:// or https:// address, not \"%2\".\n")
                        .arg(option->names().first(), value),
                    2};
        }
        *target = value;
    }
    // Only the paths are kept here; the files are read elsewhere, and the environment variables
    // are not consulted in this function.
    if (parser.isSet(secretFile)) options.secretFile = parser.value(secretFile);
    if (parser.isSet(cardKeyFile)) options.cardKeyFile = parser.value(cardKeyFile);
    // The two flags take no value, so each is false when absent.
    options.fullScreen = parser.isSet(fullScreen);
    options.quitAfterFirstFrame = parser.isSet(firstFrame);
    return {options, QString(), 0};
}

}  // namespace banko
