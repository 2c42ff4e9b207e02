// Tests of the idle timer against a stand-in screen saver on a private D-Bus daemon.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QStandardPaths>

#include "QtTestSupport.h"
#include "platform/qt/QtIdleTimer.h"

namespace banko {
namespace {

using test::spinUntil;

// Answers Inhibit with a fresh cookie and records what it was asked.
class StandInScreenSaver : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")

public:
    // Application names from each Inhibit call, in order. Its size also sets the cookie.
    std::vector<QString> inhibitedBy;
    std::vector<uint> released;
    uint lastCookie = 0;

public slots:
    uint Inhibit(const QString& application, const QString& /*reason*/) {
        inhibitedBy.push_back(application);
        // Cookies count up from 41: the first call gives 40 + 1. Tests compare released against
        // lastCookie.
        return lastCookie = 40 + static_cast<uint>(inhibitedBy.size());
    }
    // Only records the cookie; it is not checked against the cookies handed out.
    void UnInhibit(uint cookie) { released.push_back(cookie); }
};

// A session bus of our own, so the test needs no desktop and touches none.
class PrivateBus {
public:
    // --print-address=1 makes the daemon write its bus address as the first line on stdout. Any
    // failure leaves address_ empty, which SetUp turns into a skip.
    PrivateBus() {
        const QString daemon = QStandardPaths::findExecutable("dbus-daemon");
        if (daemon.isEmpty()) return;
        process_.start(daemon, {"--session", "--nofork", "--print-address=1"});
        if (!process_.waitForStarted(10000)) return;
        // Waits up to 10 s for that line or for the process to stop. If the daemon died, readLine
        // yields an empty address.
        spinUntil([&] { return process_.canReadLine() || process_.state() != QProcess::Running; }, 10000);
        address_ = QString::fromUtf8(process_.readLine()).trimmed();
    }
    // Killed and waited for, so the daemon does not outlive the test.
    ~PrivateBus() {
        process_.kill();
        process_.waitForFinished(5000);
    }
    const QString& address() const { return address_; }

private:
    QProcess process_;
    QString address_;
};

class QtIdleTimerTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (bus_.address().isEmpty()) GTEST_SKIP() << "no dbus-daemon on this machine";
        // The service connects as "saver" and the timer as "caller", so the screen saver and its
        // client are separate peers on the bus.
        serviceBus_ = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(bus_.address(), "saver"));
        ASSERT_TRUE(serviceBus_->isConnected());
    }
    void TearDown() override {
        // Qt keeps named connections under their names, so both are dropped for the next test to
        // connect afresh to its own daemon.
        if (serviceBus_) QDBusConnection::disconnectFromBus("saver");
        QDBusConnection::disconnectFromBus("caller");
    }
    void offerScreenSaver() {
        ASSERT_TRUE(serviceBus_->registerService("org.freedesktop.ScreenSaver"));
        // ExportAllSlots makes Inhibit and UnInhibit callable over D-Bus on the interface named in
        // Q_CLASSINFO.
        ASSERT_TRUE(
            serviceBus_->registerObject("/org/freedesktop/ScreenSaver", &saver_, QDBusConnection::ExportAllSlots));
    }
    QDBusConnection callerBus() { return QDBusConnection::connectToBus(bus_.address(), "caller"); }

    PrivateBus bus_;
    std::unique_ptr<QDBusConnection> serviceBus_;
    StandInScreenSaver saver_;
};

TEST_F(QtIdleTimerTest, InhibitsWhileDisabledAndHandsTheCookieBack) {
    offerScreenSaver();
    QtIdleTimer timer(callerBus());
    timer.setIdleTimerDisabled(true);
    // The inhibition is asynchronous: inhibited() turns true only after the reply arrives while
    // the loop spins.
    ASSERT_TRUE(spinUntil([&] { return timer.inhibited(); }));
    timer.setIdleTimerDisabled(true);  // already inhibited: no second inhibition
    ASSERT_EQ(saver_.inhibitedBy.size(), 1u);
    EXPECT_FALSE(saver_.inhibitedBy[0].isEmpty());

    // inhibited() must turn false at once, but UnInhibit reaches the saver only later, through the
    // event loop.
    timer.setIdleTimerDisabled(false);
    EXPECT_FALSE(timer.inhibited());
    ASSERT_TRUE(spinUntil([&] { return !saver_.released.empty(); }));
    EXPECT_EQ(saver_.released, (std::vector<uint>{saver_.lastCookie}));
}

// The cookie returned for a request that was already withdrawn must be released and not kept.
TEST_F(QtIdleTimerTest, ReleasesAnInhibitionThatArrivesAfterItWasNoLongerWanted) {
    offerScreenSaver();
    QtIdleTimer timer(callerBus());
    timer.setIdleTimerDisabled(true);
    timer.setIdleTimerDisabled(false);  // before the reply is in
    ASSERT_TRUE(spinUntil([&] { return !saver_.released.empty(); }));
    EXPECT_EQ(saver_.released, (std::vector<uint>{saver_.lastCookie}));
    EXPECT_FALSE(timer.inhibited());
}

// Destroying the timer while it is inhibited must send UnInhibit without any call to
// setIdleTimerDisabled(false).
TEST_F(QtIdleTimerTest, ReleasesWhenDestroyed) {
    offerScreenSaver();
    {
        QtIdleTimer timer(callerBus());
        timer.setIdleTimerDisabled(true);
        ASSERT_TRUE(spinUntil([&] { return timer.inhibited(); }));
    }
    ASSERT_TRUE(spinUntil([&] { return !saver_.released.empty(); }));
    EXPECT_EQ(saver_.released, (std::vector<uint>{saver_.lastCookie}));
}

TEST_F(QtIdleTimerTest, DoesNothingWhereThereIsNoScreenSaver) {
    // The bus is there but nobody offers the service.
    QtIdleTimer timer(callerBus());
    timer.setIdleTimerDisabled(true);
    // There is no event to wait for here, so the loop simply runs for 200 ms to let any failed
    // call come back.
    QDeadlineTimer settle(200);
    while (!settle.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_FALSE(timer.inhibited());
    timer.setIdleTimerDisabled(false);

    // No bus at all.
    QtIdleTimer unconnected(QDBusConnection("no-such-connection"));
    unconnected.setIdleTimerDisabled(true);
    unconnected.setIdleTimerDisabled(false);
    EXPECT_FALSE(unconnected.inhibited());
}

}  // namespace
}  // namespace banko

#include "QtIdleTimerTest.moc"
