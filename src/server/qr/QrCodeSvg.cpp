// QR code modules from libqrencode drawn as one SVG path, a run of dark modules per subpath.
#include "server/qr/QrCodeSvg.h"

#include <qrencode.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace banko::server {

namespace {

constexpr int kQuietZone = 4;  // modules of white around the code, as readers expect

struct FreeQrCode {
    void operator()(QRcode* code) const { QRcode_free(code); }
};

}  // namespace

QrSvgResult qrCodeSvg(std::string_view text)
{
    QrSvgResult result;
    if (text.empty() || text.find('\0') != std::string_view::npos) {
        result.error = "a QR code needs a text without NUL characters";
        return result;
    }
    const std::string input(text);
    errno = 0;
    std::unique_ptr<QRcode, FreeQrCode> code(QRcode_encodeString(input.c_str(), 0, QR_ECLEVEL_M, QR_MODE_8, 1));
    if (!code) {
        result.error = errno == ERANGE ? "the text is too long for a QR code"
                                       : std::string("libqrencode failed: ") + std::strerror(errno);
        return result;
    }
    const int width = code->width;
    const int size = width + 2 * kQuietZone;
    std::string path;
    for (int y = 0; y < width; ++y) {
        const unsigned char* row = code->data + static_cast<std::size_t>(y) * width;
        for (int x = 0; x < width;) {
            if ((row[x] & 1) == 0) {  // bit 0 is the module's colour: 1 is dark
                ++x;
                continue;
            }
            int run = 1;
            while (x + run < width && (row[x + run] & 1) != 0)
                ++run;
            path += "M" + std::to_string(x + kQuietZone) + " " + std::to_string(y + kQuietZone) + "h"
                    + std::to_string(run) + "v1h-" + std::to_string(run) + "z";
            x += run;
        }
    }
    const std::string side = std::to_string(size);
    result.svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + side + " " + side
                 + "\" shape-rendering=\"crispEdges\"><rect width=\"" + side + "\" height=\"" + side
                 + "\" fill=\"#fff\"/><path fill=\"#000\" d=\"" + path + "\"/></svg>\n";
    return result;
}

}  // namespace banko::server
