// Test entry for the Qt front end: one QApplication on the offscreen platform for every test,
// with the settings and the locale of a fresh Danish machine.
#include <QApplication>
#include <QTemporaryDir>

#include <gmock/gmock.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never the user's own settings, and the caller's texts in Danish whatever the machine says.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    qputenv("LC_ALL", "da_DK.UTF-8");
    qputenv("LANG", "da_DK.UTF-8");
    ::testing::InitGoogleMock(&argc, argv);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("banko"));
    return RUN_ALL_TESTS();
}
