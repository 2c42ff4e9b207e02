// The command line of banko-caller.
#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>

namespace banko {

struct CallerOptions {
    QSize screen{375, 667};  // points; portrait (width at most the height)
    std::optional<QString> serverUrl;
    std::optional<QString> siteUrl;
    std::optional<QString> secretFile;
    std::optional<QString> cardKeyFile;  // the hall's card key, for the card check
    bool fullScreen = false;             // start in full screen, whatever the last run left
    bool quitAfterFirstFrame = false;
};

// What the command line asked for: options to run with, or help text to print and a code to
// leave with (0 for --help and --version, 2 for a mistake).
struct ParsedCommandLine {
    std::optional<CallerOptions> options;
    QString message;
    int exitCode = 0;
};

// `arguments` includes the program name first, as QCoreApplication::arguments() gives it.
ParsedCommandLine parseCallerCommandLine(const QStringList& arguments);

// Whether Qt has somewhere to open a window: a platform named in QT_QPA_PLATFORM, an X11
// display or a Wayland one. Without any, creating the application would abort.
bool displayAvailable();

// "WxH" with both sides between 100 and 4096 points; none for anything else.
std::optional<QSize> parseScreenSize(const QString& text);

}  // namespace banko
