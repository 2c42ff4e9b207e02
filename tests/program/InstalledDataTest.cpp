// Where the programs find their data: beside them in a build tree, under share/banko installed.
#include "program/InstalledData.h"

#include <gtest/gtest.h>

#include <fstream>

#include "cards/ScratchDir.h"

namespace banko {
namespace {

// ScratchDirTest provides dir_, a fresh folder. SetUp lays out bin and share/banko inside it, as
// an installed prefix would be.
class InstalledDataTest : public cards::ScratchDirTest {
protected:
    InstalledDataTest() : ScratchDirTest("banko-installed-data-") {}

    void SetUp() override {
        ScratchDirTest::SetUp();
        bin_ = dir_ / "bin";
        share_ = dir_ / "share" / "banko";
        std::filesystem::create_directories(bin_);
        std::filesystem::create_directories(share_);
    }

    // One byte is enough for the file to exist.
    static void touch(const std::filesystem::path& file) { std::ofstream(file) << "x"; }

    std::filesystem::path bin_, share_;
};

TEST_F(InstalledDataTest, TheInstalledDataFolderIsShareBankoBesideTheProgramsFolder) {
    // Only the path is worked out: the parent of the programs folder, then share/banko. The /opt
    // path exists nowhere.
    EXPECT_EQ(installedDataDir("/opt/hall/bin"), std::filesystem::path("/opt/hall/share/banko"));
    EXPECT_EQ(installedDataDir(bin_), share_);
}

TEST_F(InstalledDataTest, BesideTheProgramComesFirstThenTheInstalledFolder) {
    touch(bin_ / "both.pdf");
    touch(share_ / "both.pdf");
    touch(share_ / "installed.pdf");
    std::filesystem::create_directories(share_ / "site");

    // A file beside the program wins over one under share. A folder counts as found just as a file
    // does. A name found nowhere gives its path beside the program.
    EXPECT_EQ(programData(bin_, "both.pdf"), bin_ / "both.pdf");
    EXPECT_EQ(programData(bin_, "installed.pdf"), share_ / "installed.pdf");
    EXPECT_EQ(programData(bin_, "site"), share_ / "site");
    EXPECT_EQ(programData(bin_, "nowhere.pdf"), bin_ / "nowhere.pdf") << "a message names the first place looked";
    // With an empty program folder the name comes back unchanged, relative.
    EXPECT_EQ(programData("", "site"), std::filesystem::path("site")) << "an unknown program folder: the name as it is";
}

TEST(ProgramDir, IsTheFolderOfTheRunningProgram) {
    // The binary running this is named program_tests, so programDir must be its own folder.
    EXPECT_TRUE(std::filesystem::exists(programDir() / "program_tests")) << programDir();
}

}  // namespace
}  // namespace banko
