// banko-cards end to end: refusals, and the printed pages read back with poppler against the generator.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "cards/CheckCode.h"
#include "cards/ScratchDir.h"
#include "cards/StripGenerator.h"

namespace banko::cards {
namespace {

namespace fs = std::filesystem;

// Two keys, so a test can tell which one chose the printed cards.
const std::string kKeyA = "pdf-test-key-a-0123456789";
const std::string kKeyB = "pdf-test-key-b-0123456789";

struct RunResult {
    // -1 when the pipe cannot be opened or the command did not exit normally.
    int exitCode = -1;
    std::string output;  // stdout and stderr together
};

// Quotes text for the shell: each ' becomes '\'' (close, escaped quote, reopen), so it's becomes
// 'it'\''s'.
std::string quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Runs the line through the shell with its stderr joined to stdout, reads until end of file, and
// keeps the exit status.
RunResult run(const std::string& commandLine) {
    RunResult result;
    FILE* pipe = ::popen((commandLine + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return result;
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, n);
    const int status = ::pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// banko-cards with the given key in its environment (none when empty) and arguments, run in workDir
// when one is given.
RunResult runCards(const std::string& environmentKey, const std::vector<std::string>& args,
                   const std::string& workDir = {}) {
    // env -u drops any key the test runner has, so the tool sees only the key the test gives. The
    // offscreen platform lets Qt draw with no display.
    std::string line = workDir.empty() ? "" : "cd " + quoted(workDir) + " && ";
    line += "env -u BANKO_CARD_KEY QT_QPA_PLATFORM=offscreen";
    if (!environmentKey.empty()) line += " BANKO_CARD_KEY=" + quoted(environmentKey);
    line += " " + quoted(BANKO_CARDS_COMMAND);
    for (const auto& arg : args) line += " " + quoted(arg);
    return run(line);
}

// A card as read from the page: its serial, its check code and its 15 numbers in reading order.
struct PrintedCard {
    std::string serial;
    std::string code;
    std::vector<int> numbers;
    friend bool operator==(const PrintedCard&, const PrintedCard&) = default;
};

// Lets gtest print a card in a failed check as its serial, its code and its numbers.
void PrintTo(const PrintedCard& card, std::ostream* out) {
    *out << card.serial << " " << card.code << ":";
    for (int n : card.numbers) *out << " " << n;
}

// Text in content order lists each card as its serial, its code and its numbers row by row; anything
// else (the hall's name) is skipped.
std::vector<PrintedCard> parseCards(const std::string& text) {
    std::vector<PrintedCard> cards;
    std::istringstream in(text);
    std::string word;
    while (in >> word) {
        // A word that parses as a serial starts a card, and the next word is taken as its code.
        // Whole numbers then fill the card up to 15, so digits before the first serial or after
        // the fifteenth number are skipped.
        if (parseSerial(word)) {
            cards.push_back({word, {}, {}});
            in >> cards.back().code;
        } else if (!cards.empty() && cards.back().numbers.size() < 15 &&
                   word.find_first_not_of("0123456789") == std::string::npos) {
            cards.back().numbers.push_back(std::stoi(word));
        }
    }
    return cards;
}

// The cards of strips firstStrip to firstStrip + strips - 1, each strip's cards in order. Each
// card's numbers are read row by row, leaving out its zero cells, the blanks.
std::vector<PrintedCard> generatedCards(const std::string& key, int firstStrip, int strips) {
    auto generator = StripGenerator::create(CardKey{key});
    auto codes = CheckCodes::create(CardKey{key});
    std::vector<PrintedCard> cards;
    for (int number = firstStrip; number < firstStrip + strips; ++number)
        for (const Card& card : generator->strip(number)) {
            PrintedCard printed{formatSerial(card.serial), codes->codeFor(card.serial), {}};
            for (const auto& row : card.cells)
                for (int n : row)
                    if (n != 0) printed.numbers.push_back(n);
            cards.push_back(printed);
        }
    return cards;
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    // The whole file, bytes as they are.
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class CardPdfTest : public ScratchDirTest {
protected:
    CardPdfTest() : ScratchDirTest("banko-cardpdf-") {}

    // pdftotext -raw keeps the text in content order, and "-" writes it to stdout. An EXPECT, not
    // an ASSERT, so a failure still returns what was read.
    std::string pdfText(const fs::path& pdf, int firstPage, int lastPage) {
        const RunResult text = run(quoted(BANKO_PDFTOTEXT) + " -raw -f " + std::to_string(firstPage) + " -l " +
                                   std::to_string(lastPage) + " " + quoted(pdf.string()) + " -");
        EXPECT_EQ(text.exitCode, 0) << text.output;
        return text.output;
    }
};

struct RefusalCase {
    std::string environmentKey;
    std::vector<std::string> args;
    int exitCode;
    std::string inMessage;
};

TEST_F(CardPdfTest, RefusesWithoutAUsableKeyOrWithBadOptionsAndWritesNothing) {
    const std::string pdf = (dir_ / "cards.pdf").string();
    // Exit 1 for a missing or bad key and for an output that cannot be written; exit 2 for bad
    // options. Every case uses the same pdf path, so none of them may have written it.
    const RefusalCase cases[] = {
        {"", {"-o", pdf}, 1, "no card key: give --key-file FILE or set BANKO_CARD_KEY"},
        {"too-short", {"-o", pdf}, 1, "too short"},
        {"", {"--key-file", (dir_ / "missing.key").string(), "-o", pdf}, 1, "cannot read the key file"},
        {kKeyA, {"--strips", "0", "-o", pdf}, 2, "--strips must be at least 1"},
        {kKeyA, {"--strips", "2", "--first-strip", "9999", "-o", pdf}, 2, "go past the last serial"},
        {kKeyA, {"--colour", "red", "-o", pdf}, 2, "unknown option --colour"},
        {kKeyA, {"-o", (dir_ / "no-such-dir" / "cards.pdf").string()}, 1, "cannot write"},
    };
    for (const auto& c : cases) {
        const RunResult result = runCards(c.environmentKey, c.args);
        EXPECT_EQ(result.exitCode, c.exitCode) << result.output;
        EXPECT_NE(result.output.find(c.inMessage), std::string::npos) << result.output;
        // The short key must never appear in any output, even where it is refused.
        EXPECT_EQ(result.output.find("too-short"), std::string::npos) << "the key was shown";
        EXPECT_FALSE(fs::exists(pdf)) << c.inMessage;
    }
    // --help needs no key and exits 0.
    const RunResult help = runCards("", {"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.output.find("Usage: banko-cards"), std::string::npos) << help.output;
}

// Three strips: a full first page (two strips, twelve cards) and a half second page.
TEST_F(CardPdfTest, PagesShowTheGeneratorsCardsTwoStripsAPage) {
    const fs::path pdf = dir_ / "cards.pdf";
    // Three strips are 18 cards: two strips fill page 1, and the third fills half of page 2.
    const RunResult result = runCards(kKeyA, {"--strips", "3", "--hall", "Testhallen", "-o", pdf.string()});
    ASSERT_EQ(result.exitCode, 0) << result.output;

    const RunResult info = run(quoted(BANKO_PDFINFO) + " " + quoted(pdf.string()));
    ASSERT_EQ(info.exitCode, 0) << info.output;
    // pdfinfo gives A4 as 595 by 842 points, portrait.
    EXPECT_NE(info.output.find("Pages:           2"), std::string::npos) << info.output;
    EXPECT_NE(info.output.find("595 x 842 pts (A4)"), std::string::npos) << info.output;

    // The first page as a picture, kept for people to look at, and as grey levels to check for ink.
    fs::create_directories(BANKO_ARTIFACT_DIR);
    const fs::path artifact = fs::path(BANKO_ARTIFACT_DIR) / "cards-page1";
    const RunResult png = run(quoted(BANKO_PDFTOPPM) + " -png -r 100 -f 1 -l 1 -singlefile " + quoted(pdf.string()) +
                              " " + quoted(artifact.string()));
    ASSERT_EQ(png.exitCode, 0) << png.output;
    EXPECT_GT(fs::file_size(artifact.string() + ".png"), 10000u);

    const fs::path grey = dir_ / "page1";
    // At 50 dpi, 210 mm is 210 / 25.4 × 50 ≈ 413 pixels, and 297 mm is ≈ 585.
    const RunResult pgm = run(quoted(BANKO_PDFTOPPM) + " -gray -r 50 -f 1 -l 1 -singlefile " + quoted(pdf.string()) +
                              " " + quoted(grey.string()));
    ASSERT_EQ(pgm.exitCode, 0) << pgm.output;
    std::istringstream image(readFile(grey.string() + ".pgm"));
    std::string magic;
    int width = 0, height = 0, maxValue = 0;
    image >> magic >> width >> height >> maxValue;
    // Skips the single whitespace after the header's maximum value. The pixels follow as one byte
    // each, which the size check below relies on.
    image.get();
    ASSERT_EQ(magic, "P5");
    EXPECT_NEAR(width, 413, 2);   // 210 mm at 50 dpi: portrait A4
    EXPECT_NEAR(height, 585, 2);  // 297 mm
    const std::string pixels((std::istreambuf_iterator<char>(image)), std::istreambuf_iterator<char>());
    ASSERT_EQ(pixels.size(), static_cast<std::size_t>(width) * height);
    std::size_t dark = 0;
    // A pixel darker than half of 255 counts as ink; between 2% and 40% of the page must be ink.
    for (char p : pixels) dark += static_cast<unsigned char>(p) < 128;
    const double ink = static_cast<double>(dark) / pixels.size();
    EXPECT_GT(ink, 0.02) << "the page is nearly blank";
    EXPECT_LT(ink, 0.40) << "the page is mostly black";

    const std::vector<PrintedCard> expected = generatedCards(kKeyA, 1, 3);
    const std::vector<PrintedCard> firstPage = parseCards(pdfText(pdf, 1, 1));
    // Page 1 holds twelve cards, strips 1 and 2.
    ASSERT_EQ(firstPage.size(), 12u);
    EXPECT_EQ(firstPage, std::vector<PrintedCard>(expected.begin(), expected.begin() + 12));
    EXPECT_EQ(firstPage.front().serial, "0001-1");
    EXPECT_EQ(firstPage.back().serial, "0002-6");

    const std::string allText = pdfText(pdf, 1, 2);
    EXPECT_EQ(parseCards(allText), expected);
    std::size_t halls = 0;
    // Each find starts one past the last hit, so every occurrence is counted: 18, one for each of
    // the 18 cards.
    for (std::size_t at = allText.find("Testhallen"); at != std::string::npos; at = allText.find("Testhallen", at + 1))
        ++halls;
    EXPECT_EQ(halls, 18u) << "the hall's name on every card";
}

// With the players' address every card carries a QR code that a phone reads as the page with
// that card's serial and code, and the card still reads as before.
TEST_F(CardPdfTest, EachCardCarriesAQrCodeOfItsAddressOnThePlayersPage) {
    const fs::path pdf = dir_ / "cards.pdf";
    const RunResult result = runCards(kKeyA, {"--strips", "2", "--hall", "Testhallen", "--players-url",
                                              "https://banko.hall.example/", "-o", pdf.string()});
    ASSERT_EQ(result.exitCode, 0) << result.output;

    // Printed at an office printer's resolution, then read as a phone camera would.
    const fs::path page = dir_ / "page1";
    // 300 dpi, so the code is read much as a phone camera would read it.
    const RunResult png = run(quoted(BANKO_PDFTOPPM) + " -png -r 300 -f 1 -l 1 -singlefile " + quoted(pdf.string()) +
                              " " + quoted(page.string()));
    ASSERT_EQ(png.exitCode, 0) << png.output;
    // What it read, one address a line; the image library's complaints (no D-Bus on a build
    // machine) are no address and are left out.
    const RunResult read = run("{ " + quoted(BANKO_ZBARIMG) + " --raw -q -Sdisable -Sqrcode.enable " +
                               quoted(page.string() + ".png") + " 2>/dev/null; }");
    ASSERT_EQ(read.exitCode, 0) << read.output;
    std::vector<std::string> decoded;
    std::istringstream lines(read.output);
    for (std::string line; std::getline(lines, line);)
        if (line.starts_with("http")) decoded.push_back(line);

    const std::vector<PrintedCard> cards = generatedCards(kKeyA, 1, 2);
    std::vector<std::string> expected;
    for (const PrintedCard& card : cards)
        expected.push_back("https://banko.hall.example/?card=" + card.serial + "&code=" + card.code);
    // Both are sorted, because the order the codes are found in is not the order of the cards.
    std::sort(decoded.begin(), decoded.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(decoded, expected);
    EXPECT_EQ(parseCards(pdfText(pdf, 1, 1)), cards) << "serials, codes and numbers read as before";

    // Kept for people to look at: the page, and what the codes on it say.
    fs::create_directories(BANKO_ARTIFACT_DIR);
    const fs::path artifact = fs::path(BANKO_ARTIFACT_DIR) / "cards-with-qr-page1";
    EXPECT_EQ(run(quoted(BANKO_PDFTOPPM) + " -png -r 100 -f 1 -l 1 -singlefile " + quoted(pdf.string()) + " " +
                  quoted(artifact.string()))
                  .exitCode,
              0);
    // One decoded address per line.
    std::ofstream decodedText(fs::path(BANKO_ARTIFACT_DIR) / "cards-with-qr-decoded.txt");
    for (const std::string& address : decoded) decodedText << address << '\n';
}

TEST_F(CardPdfTest, KeyFileAndFirstStripChooseTheCards) {
    const fs::path keyFile = dir_ / "hall.key";
    // The key file ends in a newline, which is trimmed, and its mode of 600 draws no warning.
    std::ofstream(keyFile) << kKeyB << "\n";
    fs::permissions(keyFile, fs::perms::owner_read | fs::perms::owner_write);
    const fs::path pdf = dir_ / "cards.pdf";
    // The key file wins over the environment's key.
    const RunResult result =
        runCards(kKeyA, {"--key-file", keyFile.string(), "--first-strip", "9999", "-o", pdf.string()});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::vector<PrintedCard> printed = parseCards(pdfText(pdf, 1, 1));
    // Strip 9999 is the last one allowed, and its six cards all fit on page 1. The second check
    // makes sure the two keys give different cards there.
    EXPECT_EQ(printed, generatedCards(kKeyB, 9999, 1));
    EXPECT_NE(printed, generatedCards(kKeyA, 9999, 1));
}

// The list is what the hall's own tools and tests read: one JSON object a line, exactly the cards
// and codes that the PDF of the same strips prints.
TEST_F(CardPdfTest, ListWritesTheCardsOfThePdfAsJsonLines) {
    // Run in the scratch directory, so a file written by mistake, such as the default
    // Bankoplader.pdf, would be caught by the emptiness check below.
    const RunResult list = runCards(kKeyA, {"--list", "--strips", "2", "--first-strip", "4711"}, dir_.string());
    ASSERT_EQ(list.exitCode, 0) << list.output;
    std::vector<PrintedCard> listed;
    std::istringstream lines(list.output);
    for (std::string line; std::getline(lines, line);) {
        // Parsing without exceptions gives a discarded value for a bad line, so the is_object
        // check fails instead of throwing.
        const auto json = nlohmann::json::parse(line, nullptr, false);
        ASSERT_TRUE(json.is_object()) << line;
        // Exactly three fields (serial, code and rows), with three rows of five numbers each.
        EXPECT_EQ(json.size(), 3u) << line;
        PrintedCard card{json.at("serial").get<std::string>(), json.at("code").get<std::string>(), {}};
        ASSERT_EQ(json.at("rows").size(), 3u) << line;
        for (const auto& row : json.at("rows")) {
            EXPECT_EQ(row.size(), 5u) << line;
            for (const auto& number : row) card.numbers.push_back(number.get<int>());
        }
        listed.push_back(card);
    }
    EXPECT_EQ(listed, generatedCards(kKeyA, 4711, 2));
    EXPECT_TRUE(fs::is_empty(dir_)) << "--list wrote a file";

    const fs::path pdf = dir_ / "cards.pdf";
    // The same strips printed as a PDF read back as the same cards and codes.
    const RunResult printed = runCards(kKeyA, {"--strips", "2", "--first-strip", "4711", "-o", pdf.string()});
    ASSERT_EQ(printed.exitCode, 0) << printed.output;
    EXPECT_EQ(parseCards(pdfText(pdf, 1, 1)), listed);

    // --list with -o is an option error, so it exits 2.
    const RunResult refused = runCards(kKeyA, {"--list", "-o", pdf.string()});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_NE(refused.output.find("leave out -o"), std::string::npos) << refused.output;
    EXPECT_NE(runCards("", {"--list"}).exitCode, 0) << "a list needs the key";
}

TEST_F(CardPdfTest, LargeRunsReportProgress) {
    const fs::path pdf = dir_ / "cards.pdf";
    // Two strips print no progress.
    const RunResult small = runCards(kKeyA, {"--strips", "2", "-o", pdf.string()});
    ASSERT_EQ(small.exitCode, 0) << small.output;
    EXPECT_EQ(small.output.find(" of 2 strips"), std::string::npos) << small.output;

    const RunResult large = runCards(kKeyA, {"--strips", "120", "-o", pdf.string()});
    ASSERT_EQ(large.exitCode, 0) << large.output;
    // 120 strips report progress, "12 of 120" among the steps, and end with 720 cards (120 × 6) on
    // 60 pages (two strips a page).
    EXPECT_NE(large.output.find("12 of 120 strips"), std::string::npos) << large.output;
    EXPECT_NE(large.output.find("120 of 120 strips"), std::string::npos) << large.output;
    EXPECT_NE(large.output.find("720 cards, 60 pages"), std::string::npos) << large.output;
}

}  // namespace
}  // namespace banko::cards
