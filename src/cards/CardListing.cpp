// One card as a line of JSON.
#include "cards/CardListing.h"

#include "cards/CardRows.h"

namespace banko::cards {

std::string cardListLine(const Card& card, const std::string& code) {
    // The line comes out as {"serial":"0012-3","code":"K7MX","rows":[[a,b,c,d,e],[...],[...]]},
    // with each row holding kNumbersPerRow numbers taken from rowsOf in its order.
    std::string line = "{\"serial\":\"" + formatSerial(card.serial) + "\",\"code\":\"" + code + "\",\"rows\":[";
    const CardRows rows = rowsOf(card);
    for (int row = 0; row < kRows; ++row) {
        line += row == 0 ? "[" : ",[";
        for (int i = 0; i < kNumbersPerRow; ++i) line += (i == 0 ? "" : ",") + std::to_string(rows[row][i]);
        line += "]";
    }
    return line + "]}";
}

}  // namespace banko::cards
