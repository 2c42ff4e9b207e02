// A QR code as an SVG picture: the players' address on the hall's big screen.
#pragma once

#include <string>
#include <string_view>

namespace banko::server {

// The picture, or the reason there is none (then svg is empty).
struct QrSvgResult {
    std::string svg;
    std::string error;
};

// An SVG that reads as `text`: error correction level M (a smudged screen or a glare still reads),
// a quiet zone of four modules, black modules on white, one module per SVG unit, so it scales to
// any size without blur. Fails for empty text, text with a NUL, or text too long for a QR code.
// Safe to call from several threads at once (Debian builds libqrencode with its locks).
QrSvgResult qrCodeSvg(std::string_view text);

}  // namespace banko::server
