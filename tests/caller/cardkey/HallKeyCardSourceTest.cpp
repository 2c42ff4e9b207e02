// The card check on the hall's key: the panel shows a card as banko-cards prints it, and the key
// comes from the file named, or the environment, or nowhere.
#include "caller/cardkey/HallKeyCardSource.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "caller/support/CallerHarness.h"
#include "cards/ScratchDir.h"
#include "cards/StripGenerator.h"

namespace banko {
namespace {

// A key long enough to be accepted, unlike "short-key" and "too-short" below.
const std::string kKey = "caller-card-key-0123456789";

TEST(HallKeyCardSource, ThePanelShowsEachCardAsTheStripGeneratorPrintsIt) {
    // create returns null when it cannot build a source, which the assertion guards against.
    auto source = HallKeyCardSource::create(cards::CardKey{kKey});
    ASSERT_NE(source, nullptr);
    auto printed = cards::StripGenerator::create(cards::CardKey{kKey});
    FakePlatform p;
    // The caller gets the source passed in, so the panel and the generator work from the same key.
    test::LaunchedCaller c(p, source.get());
    c.press(tag::cardCheck);
    EXPECT_EQ(c.label(tag::cardCheckLine), "Skriv pladens nummer");

    // Serials at both ends and in the middle of the range of strips and cards.
    for (const cards::Serial serial : {cards::Serial{1, 1}, cards::Serial{12, 3}, cards::Serial{9999, 6}}) {
        // Cards are numbered from 1 within a strip, so card 6 is index 5.
        const cards::Card card = printed->strip(serial.strip)[static_cast<size_t>(serial.card - 1)];
        // The serial is typed into the field and then looked up, as a user would do with the pad.
        c.g().txtSerial->text = cards::formatSerial(serial);
        c.press(tag::padLookUp);
        EXPECT_EQ(c.label(tag::cardCheckSerial), "Plade " + cards::formatSerial(serial));
        for (int row = 0; row < cards::kRows; ++row) {
            for (int column = 0; column < cards::kColumns; ++column) {
                const int n = card.cells[static_cast<size_t>(row)][static_cast<size_t>(column)];
                // An empty cell holds 0 and must show as an empty label, not "0".
                EXPECT_EQ(c.label(tag::cardCheckCell(row, column)), n ? std::to_string(n) : "")
                    << cards::formatSerial(serial) << " row " << row << " column " << column;
            }
        }
        EXPECT_EQ(c.label(tag::cardCheckLine), "ingen række");
    }
}

// Each test gets its own scratch directory whose name starts with the given prefix.
class CardsFromKey : public cards::ScratchDirTest {
protected:
    CardsFromKey() : ScratchDirTest("banko-caller-cardkey-") {}
    std::string keyFile(const std::string& contents, mode_t mode) {
        const std::string path = (dir_ / "hall.key").string();
        // The temporary stream is flushed and closed at the end of this statement, before the mode
        // is changed.
        std::ofstream(path) << contents << "\n";
        ::chmod(path.c_str(), mode);
        return path;
    }
};

TEST_F(CardsFromKey, TheFileNamedThenTheEnvironmentThenNone) {
    // Neither a file nor an environment value is not an error: the result holds no source.
    const Expected<CallerCards> none = cardsFromKey(std::nullopt, nullptr);
    ASSERT_TRUE(none);
    EXPECT_EQ(none->source, nullptr) << "no key: the panel says so";

    const std::string file = keyFile(kKey, 0600);
    // The environment value is too short and would fail on its own, so success shows that a named
    // file wins.
    const Expected<CallerCards> fromFile = cardsFromKey(file, "too-short");
    ASSERT_TRUE(fromFile) << fromFile.error();
    ASSERT_NE(fromFile->source, nullptr);
    EXPECT_TRUE(fromFile->source->isSetUp());
    EXPECT_EQ(fromFile->warning, "");

    const Expected<CallerCards> fromEnvironment = cardsFromKey(std::nullopt, kKey.c_str());
    ASSERT_TRUE(fromEnvironment) << fromEnvironment.error();
    EXPECT_NE(fromEnvironment->source, nullptr);

    ::chmod(file.c_str(), 0644);
    const Expected<CallerCards> readable = cardsFromKey(file, nullptr);
    ASSERT_TRUE(readable);
    EXPECT_NE(readable->warning.find("can be read by other users"), std::string::npos) << readable->warning;
}

// Each case must fail, the error must give the reason, and the key text must not appear in it.
TEST_F(CardsFromKey, AKeyThatCannotBeUsedStopsTheStartAndIsNeverShown) {
    const struct {
        std::optional<std::string> file;
        const char* environment;
        const char* why;
    } cases[] = {
        {(dir_ / "missing.key").string(), nullptr, "cannot read the key file"},
        {keyFile("short-key", 0600), nullptr, "too short"},
        {std::nullopt, "short-key", "too short"},
        {std::nullopt, "", "empty"},
    };
    for (const auto& c : cases) {
        const Expected<CallerCards> cards = cardsFromKey(c.file, c.environment);
        ASSERT_FALSE(cards) << c.why;
        EXPECT_NE(cards.error().find(c.why), std::string::npos) << cards.error();
        EXPECT_EQ(cards.error().find("short-key"), std::string::npos) << "the key was shown";
    }
}

}  // namespace
}  // namespace banko
