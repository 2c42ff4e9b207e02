// The options of banko-cards, parsed without Qt.
#pragma once

#include <string>
#include <vector>

#include "base/Expected.h"

namespace banko::cards {

struct CardOptions {
    int strips = 1;
    int firstStrip = 1;
    std::string output = "Bankoplader.pdf";
    std::string hall;
    std::string keyFile;
    std::string newKeyFile;  // when set, the run only makes this key file
    std::string playersUrl;  // the players' page, as a QR code on every card; empty: no code
    bool list = false;       // the cards as JSON lines on standard output instead of a PDF
    bool help = false;
    bool version = false;
};

// The options, or the reason they are wrong. args are the command line without the program name.
// "--name value" and "--name=value" both work.
Expected<CardOptions> parseCardOptions(const std::vector<std::string>& args);

std::string cardUsage();

}  // namespace banko::cards
