// QR code modules drawn as one SVG path, a run of dark modules per subpath.
#include "server/qr/QrCodeSvg.h"

#include "qr/QrMatrix.h"

namespace banko::server {

QrSvgResult qrCodeSvg(std::string_view text)
{
    QrSvgResult result;
    // When encoding fails, only the error is set and svg is left empty.
    const Expected<qr::QrMatrix> code = qr::encodeQr(text);
    if (!code) {
        result.error = code.error();
        return result;
    }
    const int width = code->width;
    // The side counts the quiet zone on both edges, so each module is drawn offset by kQuietZone.
    const int size = width + 2 * qr::kQuietZone;
    std::string path;
    for (int y = 0; y < width; ++y) {
        for (int x = 0; x < width;) {
            if (!code->dark(x, y)) {
                ++x;
                continue;
            }
            int run = 1;
            while (x + run < width && code->dark(x + run, y))
                ++run;
            // Each run is a rectangle one module high: move to its top left, go right by run, down
            // 1, back, and close. Example: dark modules x 2..4 on row 0 with a quiet zone of 4
            // give "M6 4h3v1h-3z".
            path += "M" + std::to_string(x + qr::kQuietZone) + " " + std::to_string(y + qr::kQuietZone) + "h"
                    + std::to_string(run) + "v1h-" + std::to_string(run) + "z";
            x += run;
        }
    }
    const std::string side = std::to_string(size);
    // The white rect covers the whole viewBox, quiet zone included. crispEdges keeps adjacent runs
    // from showing anti-aliased seams.
    result.svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + side + " " + side
                 + "\" shape-rendering=\"crispEdges\"><rect width=\"" + side + "\" height=\"" + side
                 + "\" fill=\"#fff\"/><path fill=\"#000\" d=\"" + path + "\"/></svg>\n";
    return result;
}

}  // namespace banko::server
