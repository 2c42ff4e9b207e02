// Keeping the screen awake through the desktop's screen-saver inhibition.
#include "platform/qt/QtIdleTimer.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace banko {
namespace {

// The service's name also serves as the interface name in both calls.
const QString service = QStringLiteral("org.freedesktop.ScreenSaver");
const QString path = QStringLiteral("/org/freedesktop/ScreenSaver");

}  // namespace

QtIdleTimer::QtIdleTimer(QDBusConnection bus) : bus_(std::move(bus)) {}

// Only a cookie already held is released here; an Inhibit call still out has none yet.
QtIdleTimer::~QtIdleTimer() {
    wanted_ = false;
    release();
}

void QtIdleTimer::setIdleTimerDisabled(bool disabled) {
    // This keeps the latest wish, so that an Inhibit answer arriving after a later false is
    // released at once by the reply handler.
    wanted_ = disabled;
    if (disabled) {
        inhibit();
    } else {
        release();
    }
}

void QtIdleTimer::inhibit() {
    // This allows at most one inhibition: a held cookie or a call in flight makes repeated true
    // calls return early, and a disconnected bus makes this a no-op.
    if (cookie_ || pending_ || !bus_.isConnected()) return;
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, service, QStringLiteral("Inhibit"));
    const QString app = QCoreApplication::applicationName().isEmpty() ? QStringLiteral("banko-caller")
                                                                      : QCoreApplication::applicationName();
    call << app << QStringLiteral("Numbers are being called");
    // This is set before the call goes out, so a second inhibit before the answer returns early.
    pending_ = true;
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), &context_);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, &context_, [this, watcher] {
        watcher->deleteLater();
        pending_ = false;
        const QDBusPendingReply<uint> reply = *watcher;
        if (reply.isError()) return;  // no such service: the desktop keeps its own idle rules
        cookie_ = reply.value();
        // The caller may have changed its mind while the call was out.
        if (!wanted_) release();
    });
}

void QtIdleTimer::release() {
    // With no cookie there is nothing to undo; a release while Inhibit is pending takes effect
    // when the reply arrives, through wanted_.
    if (!cookie_) return;
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, service, QStringLiteral("UnInhibit"));
    call << *cookie_;
    // UnInhibit goes out without waiting for a reply, and the cookie is dropped whatever the
    // outcome.
    bus_.call(call, QDBus::NoBlock);
    cookie_.reset();
}

}  // namespace banko
