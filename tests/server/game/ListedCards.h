// Cards as banko-cards --list writes them, read from the fixture file the tests share.
#pragma once

#include "cards/CardRows.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <map>
#include <string>

namespace banko::server::test {

// The key the fixture (verdict-cards.jsonl) was listed with: banko-cards --list --first-strip 12.
inline const std::string kListedCardsKey = "verdict-test-key-0123456789";

struct ListedCard {
    std::string serial;
    std::string code;
    cards::CardRows rows;
};

// The fixture's cards by serial.
inline std::map<std::string, ListedCard> listedCards(const std::string& file) {
    std::map<std::string, ListedCard> cards;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        const auto json = nlohmann::json::parse(line);
        ListedCard card{json.at("serial"), json.at("code"), {}};
        for (int row = 0; row < cards::kRows; ++row)
            for (int i = 0; i < cards::kNumbersPerRow; ++i) card.rows[row][i] = json.at("rows").at(row).at(i);
        cards.emplace(card.serial, card);
    }
    return cards;
}

}  // namespace banko::server::test
