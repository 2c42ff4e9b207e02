// Prints the QR code SVG of its argument: the browser tests' stand-in serves it to the big screen.
#include <cstdio>

#include "server/qr/QrCodeSvg.h"

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fputs("usage: qr_svg_print TEXT\n", stderr);
        return 2;
    }
    const banko::server::QrSvgResult qr = banko::server::qrCodeSvg(argv[1]);
    if (!qr.error.empty()) {
        std::fprintf(stderr, "qr_svg_print: %s\n", qr.error.c_str());
        return 1;
    }
    std::fputs(qr.svg.c_str(), stdout);
    return 0;
}
