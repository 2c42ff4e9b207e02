// A card source for tests: the cards it knows, answered at once or held until the test answers.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "caller/screen/CardSource.h"

namespace banko::test {

class FakeCardSource : public CardSource {
public:
    bool isSetUp() const override { return setUp; }

    void lookUp(const cards::Serial& serial, Answer answer) override {
        asked.push_back(cards::formatSerial(serial));
        if (hold) {
            held.push_back({asked.back(), std::move(answer)});
            return;
        }
        answer(find(asked.back()));
    }

    // The answer the source gives for a serial: its card, or none.
    CardLookup find(const std::string& serial) const {
        if (failure) return Unexpected<CardLookupFailure>{*failure};
        const auto card = cards.find(serial);
        if (card == cards.end()) return Unexpected<CardLookupFailure>{CardLookupFailure::NoSuchCard};
        return card->second;
    }

    // Answers the held lookup `index` as the source would.
    void answerHeld(size_t index) { held.at(index).second(find(held.at(index).first)); }

    std::map<std::string, cards::CardRows> cards;
    bool setUp = true;
    bool hold = false;                         // keep answers until answerHeld
    std::optional<CardLookupFailure> failure;  // every lookup fails so
    std::vector<std::string> asked;            // the serials looked up, in order
    std::vector<std::pair<std::string, Answer>> held;
};

}  // namespace banko::test
