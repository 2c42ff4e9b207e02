// Tests of what the device reports: language code, version values and resources.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QUuid>

#include "platform/qt/QtDevice.h"

namespace banko {
namespace {

TEST(QtDeviceTest, LanguageCodeIsTheLocalesLanguageAsQtNamesIt) {
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"nb_NO", "nb"}, {"en_GB", "en"}, {"en_US", "en"}, {"da_DK", "da"},
        {"sv_SE", "sv"}, {"nn_NO", "nn"}, {"de_AT", "de"}, {"no_NO", "nb"},  // Qt reads "no" as Bokmål
        {"C", "C"},
    };
    for (const auto& [name, code] : cases) EXPECT_EQ(languageCodeOf(QLocale(name)), code) << name;

    QtDevice device({});
    EXPECT_EQ(device.languageCode(), languageCodeOf(QLocale::system()));
}

TEST(QtDeviceTest, ReportsTheStartUpValues) {
    QtDevice device({{0, 0, 768, 1024}, "2.3", "7", {}});
    EXPECT_EQ(device.screenBounds(), (Rect{0, 0, 768, 1024}));
    EXPECT_EQ(device.infoValue("CFBundleShortVersionString"), "2.3");
    EXPECT_EQ(device.infoValue("CFBundleVersion"), "7");
    EXPECT_EQ(device.infoValue("CFBundleName"), std::nullopt);

    // Values not given are absent, so the caller shows its own default.
    QtDevice bare({});
    EXPECT_EQ(bare.screenBounds(), (Rect{0, 0, 375, 667}));
    EXPECT_EQ(bare.infoValue("CFBundleShortVersionString"), std::nullopt);
    EXPECT_EQ(bare.infoValue("CFBundleVersion"), std::nullopt);
}

void touch(const QString& path) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("%PDF-");
}

TEST(QtDeviceTest, FindsResourcesNextToTheProgramFirstThenInTheExtraDirectories) {
    QTemporaryDir first;
    QTemporaryDir second;
    // Not beside the program (where the build puts the real card document), only in `second`.
    touch(second.filePath("OnlyInSecond.pdf"));
    touch(first.filePath("Speak.svg"));
    touch(second.filePath("Speak.svg"));
    // A uniquely named file beside the test program, removed again at the end.
    const QString unique = "res-" + QUuid::createUuid().toString(QUuid::Id128);
    const QString besideProgram = QCoreApplication::applicationDirPath() + "/" + unique + ".pdf";
    touch(besideProgram);
    touch(second.filePath(unique + ".pdf"));

    QtDevice device({{}, "", "", {first.path().toStdString(), second.path().toStdString()}});
    EXPECT_EQ(device.resourcePath("OnlyInSecond", "pdf"), second.filePath("OnlyInSecond.pdf").toStdString());
    EXPECT_EQ(device.resourcePath("Speak", "svg"), first.filePath("Speak.svg").toStdString());
    EXPECT_EQ(device.resourcePath(unique.toStdString(), "pdf"), besideProgram.toStdString());
    EXPECT_EQ(device.resourcePath("OnlyInSecond", "txt"), std::nullopt);
    EXPECT_EQ(device.resourcePath("Missing", "pdf"), std::nullopt);
    EXPECT_EQ(device.resourcePath("../OnlyInSecond", "pdf"), std::nullopt);
    EXPECT_EQ(device.resourcePath("", "pdf"), std::nullopt);
    QFile::remove(besideProgram);
}

}  // namespace
}  // namespace banko
