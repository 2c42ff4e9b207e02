// QR codes read back as a phone would: the SVG drawn to PNG by rsvg-convert and decoded by zbarimg.
#include "server/qr/QrCodeSvg.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace banko::server {
namespace {

namespace fs = std::filesystem;

// Wraps text in single quotes for the shell, replacing each ' with '\'' (close, escaped quote,
// reopen), so it's becomes 'it'\''s'.
std::string quoted(const std::string& text)
{
    std::string out = "'";
    for (char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

struct RunResult {
    // Stays -1 when popen fails or the child did not exit normally, for example when a signal
    // killed it.
    int exitCode = -1;
    std::string output;
};

RunResult run(const std::string& commandLine)
{
    RunResult result;
    FILE* pipe = ::popen(commandLine.c_str(), "r");
    if (pipe == nullptr)
        return result;
    char buffer[4096];
    // Reads the child's whole stdout until EOF before pclose, which waits for the child and
    // returns its raw wait status.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        result.output.append(buffer, n);
    const int status = ::pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

class QrCodeSvgTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Named by process id, so test processes running at the same time do not share files;
        // TearDown removes the directory with all it holds.
        dir_ = fs::temp_directory_path() / ("banko-qr-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // What a reader makes of the picture drawn `pixels` wide.
    std::string decode(const std::string& svg, int pixels)
    {
        const fs::path svgFile = dir_ / "code.svg";
        const fs::path pngFile = dir_ / "code.png";
        std::ofstream(svgFile) << svg;
        // "2>&1" folds rsvg-convert's stderr into the captured output, so a drawing failure shows
        // in the EXPECT message.
        const RunResult draw = run(quoted(BANKO_RSVG_CONVERT) + " -w " + std::to_string(pixels) + " -o "
                                   + quoted(pngFile.string()) + " " + quoted(svgFile.string()) + " 2>&1");
        EXPECT_EQ(draw.exitCode, 0) << draw.output;
        // zbarimg's stderr may carry D-Bus complaints on a machine without a system bus: kept apart.
        const fs::path errors = dir_ / "zbarimg.err";
        // -Sdisable turns every symbology off before QR is turned back on. --raw prints only the
        // decoded data, with one trailing newline that is stripped below.
        const RunResult read = run(quoted(BANKO_ZBARIMG) + " --quiet --raw -Sdisable -Sqrcode.enable "
                                   + quoted(pngFile.string()) + " 2>" + quoted(errors.string()));
        EXPECT_EQ(read.exitCode, 0) << read.output << std::ifstream(errors).rdbuf();
        std::string text = read.output;
        if (!text.empty() && text.back() == '\n')
            text.pop_back();
        return text;
    }

    fs::path dir_;
};

TEST_F(QrCodeSvgTest, ReadsBackAsTheAddressAtScreenAndPhoneSizes)
{
    const std::string addresses[] = {
        "http://192.168.1.20:8080/?game=123456",
        "https://kuglesalen.example/?game=000001",
        // Long enough for a large version, with characters outside QR's alphanumeric set.
        "https://banko.kuglesalen.example:8443/spil/?game=987654&lang=da&hall=Kuglesalen%20%C3%98st#players",
    };
    for (const std::string& address : addresses) {
        const QrSvgResult qr = qrCodeSvg(address);
        ASSERT_EQ(qr.error, "") << address;
        // rfind from position 0 finds a match only at the start, so this checks for a prefix.
        EXPECT_EQ(qr.svg.rfind("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 ", 0), 0u) << qr.svg;
        for (int pixels : {180, 600})
            EXPECT_EQ(decode(qr.svg, pixels), address) << pixels << " px";
    }
}

TEST_F(QrCodeSvgTest, RefusesWhatNoQrCodeHolds)
{
    // The length 3 is needed for the embedded NUL to get into the string; without it, construction
    // from the char pointer would stop at the NUL.
    for (const std::string& text : {std::string(), std::string("a\0b", 3), std::string(8000, 'x')}) {
        const QrSvgResult qr = qrCodeSvg(text);
        EXPECT_EQ(qr.svg, "");
        EXPECT_NE(qr.error, "") << text.size() << " bytes";
    }
    EXPECT_NE(qrCodeSvg(std::string(8000, 'x')).error.find("too long"), std::string::npos);
}

}  // namespace
}  // namespace banko::server
