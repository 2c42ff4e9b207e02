// Opening web addresses in the desktop's browser.
#include "platform/qt/QtBrowser.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QUrl>

namespace banko {
namespace {

// Strict parsing turns a string with characters that strict mode rejects into an invalid QUrl; the
// check and the open both parse through this one function, so they agree.
QUrl webUrl(const std::string& url) { return QUrl(QString::fromStdString(url), QUrl::StrictMode); }

}  // namespace

bool isWebAddress(const std::string& url) {
    const QUrl u = webUrl(url);
    const QString scheme = u.scheme().toLower();
    return u.isValid() && (scheme == "http" || scheme == "https") && !u.host().isEmpty();
}

QtBrowser::QtBrowser() {
    const QString platform = QGuiApplication::platformName();
    // The offscreen and minimal platforms have no desktop to hand an address to.
    const bool realPlatform = platform != "offscreen" && platform != "minimal";
    // The openers Qt's Unix desktop services try; on other systems the platform opens it.
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    bool opener = qEnvironmentVariableIsSet("BROWSER") || qEnvironmentVariableIsSet("DEFAULT_BROWSER");
    // Once any variable or launcher is found, opener stays true.
    for (const char* name : {"xdg-open", "kfmclient", "gnome-open"}) {
        opener = opener || !QStandardPaths::findExecutable(QString::fromLatin1(name)).isEmpty();
    }
#else
    const bool opener = true;
#endif
    // This is worked out once, so a launcher installed later is not seen.
    desktopCanOpen_ = realPlatform && opener;
}

bool QtBrowser::canOpen(const std::string& url) { return desktopCanOpen_ && isWebAddress(url); }

void QtBrowser::open(const std::string& url) {
    // This checks the address again without asking desktopCanOpen_, and it silently does nothing
    // for a non-web address.
    if (isWebAddress(url)) QDesktopServices::openUrl(webUrl(url));
}

}  // namespace banko
