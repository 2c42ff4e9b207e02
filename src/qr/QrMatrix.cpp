// Encoding a text as QR modules with libqrencode.
#include "qr/QrMatrix.h"

#include <qrencode.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

namespace banko::qr {

namespace {

// Deleter for the unique_ptr below, so the QRcode is released with the library's own free function
// on every return path, error paths included.
struct FreeQrCode {
    void operator()(QRcode* code) const { QRcode_free(code); }
};

}  // namespace

Expected<QrMatrix> encodeQr(std::string_view text) {
    // An embedded NUL would end the C string handed to the library early, so the code would read
    // as a shorter text than asked.
    if (text.empty() || text.find('\0') != std::string_view::npos)
        return unexpected("a QR code needs a text without NUL characters");
    const std::string input(text);
    // errno is cleared first so that the check below sees only this call's failure; ERANGE from
    // the library means the input does not fit any version.
    errno = 0;
    // Version 0 lets the library pick the smallest version that fits, in 8-bit mode and
    // case-sensitive.
    std::unique_ptr<QRcode, FreeQrCode> code(QRcode_encodeString(input.c_str(), 0, QR_ECLEVEL_M, QR_MODE_8, 1));
    if (!code) {
        return unexpected(errno == ERANGE ? std::string("the text is too long for a QR code")
                                          : std::string("libqrencode failed: ") + std::strerror(errno));
    }
    QrMatrix matrix;
    matrix.width = code->width;
    // The size is computed in size_t before multiplying; version 1, for example, is 21 wide,
    // giving 441 modules.
    matrix.modules.resize(static_cast<std::size_t>(code->width) * code->width);
    for (std::size_t i = 0; i < matrix.modules.size(); ++i) {
        matrix.modules[i] = (code->data[i] & 1) != 0;  // bit 0 is the module's colour: 1 is dark
    }
    return matrix;
}

}  // namespace banko::qr
