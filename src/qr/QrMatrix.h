// A QR code's modules, made with libqrencode: what the big screen's picture and the code on a
// printed card are both drawn from.
#pragma once

#include <string_view>
#include <vector>

#include "base/Expected.h"

namespace banko::qr {

// Modules of white around the code, as readers expect; drawn by whoever draws the code.
inline constexpr int kQuietZone = 4;

// The code's modules, `width` on a side, row by row from the top left; true is dark.
struct QrMatrix {
    int width = 0;
    std::vector<bool> modules;
    bool dark(int x, int y) const { return modules[static_cast<std::size_t>(y) * width + x]; }
};

// The smallest code that reads as `text`, at error correction level M (a smudge or a glare still
// reads). Fails, saying why, for empty text, text with a NUL, or text too long for a QR code.
// Safe to call from several threads at once (Debian builds libqrencode with its locks).
Expected<QrMatrix> encodeQr(std::string_view text);

}  // namespace banko::qr
