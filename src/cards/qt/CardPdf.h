// Draws strips of cards onto A4 PDF pages with QPdfWriter, two strips (twelve cards) a page.
#pragma once

#include <QString>

#include <functional>
#include <string>

#include "base/Expected.h"
#include "cards/CheckCode.h"
#include "cards/StripGenerator.h"

namespace banko::cards {

struct CardPdfRequest {
    QString path;
    QString hall;  // printed on every card; may be empty
    // The players' page (as playersUrlOf gives it): every card carries a QR code of its address
    // there, URL/?card=0012-3&code=K7MX, and the cells grow a little shorter for it. Empty: no code.
    std::string playersUrl;
    int firstStrip = 1;
    int strips = 1;
};

// Writes the PDF, or tells why it could not; calls progress(strips done) after each strip.
// Each card's text is drawn in reading order (hall, serial, check code, then the numbers row by row,
// left to right), so text extracted in content order (pdftotext -raw) lists each card whole.
// REQUIRES: a QGuiApplication exists (fonts); the strips are in range.
Expected<void> writeCardPdf(const CardPdfRequest& request, const StripGenerator& generator, const CheckCodes& codes,
                            const std::function<void(int)>& progress);

}  // namespace banko::cards
