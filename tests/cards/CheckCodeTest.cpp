// Check codes: the documented HMAC message, the alphabet, fairness, and what a check accepts.
#include "cards/CheckCode.h"

#include <gtest/gtest.h>
#include <openssl/hmac.h>

#include <map>
#include <set>
#include <string>

namespace banko::cards {
namespace {

const CardKey kKeyA{"test-hall-key-a-0123456789"};
const CardKey kKeyB{"test-hall-key-b-0123456789"};

std::unique_ptr<CheckCodes> codesFor(const CardKey& key) {
    auto codes = CheckCodes::create(key);
    EXPECT_NE(codes, nullptr);
    return codes;
}

// The code written out again from the documented construction, with OpenSSL's one-shot HMAC.
std::string referenceCode(const CardKey& key, const Serial& serial) {
    std::string code;
    for (int block = 0; code.size() < 4; ++block) {
        std::string message = "banko-check-code/v1";
        for (int shift = 24; shift >= 0; shift -= 8) message += static_cast<char>(serial.strip >> shift);
        message += static_cast<char>(serial.card);
        message += static_cast<char>(block);
        unsigned char mac[32];
        unsigned int length = 0;
        HMAC(EVP_sha256(), key.bytes.data(), static_cast<int>(key.bytes.size()),
             reinterpret_cast<const unsigned char*>(message.data()), message.size(), mac, &length);
        for (unsigned char byte : mac)
            if (byte < 240 && code.size() < 4) code += "34679ACEFHJKMNPRTWXY"[byte % 20];
    }
    return code;
}

TEST(CheckCodeTest, CodeIsTheDocumentedHmacOfLabelAndSerialInTheAlphabet) {
    auto codes = codesFor(kKeyA);
    for (int strip : {1, 2, 255, 256, 4711, 9999})
        for (int card = 1; card <= kCardsPerStrip; ++card) {
            const std::string code = codes->codeFor({strip, card});
            EXPECT_EQ(code, referenceCode(kKeyA, {strip, card})) << strip << "-" << card;
            ASSERT_EQ(code.size(), 4u);
            EXPECT_EQ(code.find_first_not_of(kCheckCodeAlphabet), std::string::npos) << code;
        }
}

TEST(CheckCodeTest, AlphabetHasNoLookAlikes) {
    EXPECT_EQ(kCheckCodeAlphabet.size(), 20u);
    EXPECT_EQ(std::set<char>(kCheckCodeAlphabet.begin(), kCheckCodeAlphabet.end()).size(), kCheckCodeAlphabet.size());
    for (char lookAlike : std::string("0OQD1IL2Z5S8BUVGabcdefghijklmnopqrstuvwxyz"))
        EXPECT_EQ(kCheckCodeAlphabet.find(lookAlike), std::string_view::npos) << lookAlike;
}

// Printed cards must stay checkable: a change to the construction would make every printed code wrong.
TEST(CheckCodeTest, PrintedCodesKeepTheirValue) {
    EXPECT_EQ(codesFor(CardKey{"pdf-test-key-a-0123456789"})->codeFor({1, 1}), "R6WF");
    EXPECT_EQ(codesFor(kKeyA)->codeFor({42, 3}), referenceCode(kKeyA, {42, 3}));
}

// 10,000 cards: codes differ between serials and keys, and every character is as likely in every place.
TEST(CheckCodeTest, CodesDependOnKeyAndSerialAndFavourNoCharacter) {
    auto a = codesFor(kKeyA);
    auto b = codesFor(kKeyB);
    CardKey oneBitOff = kKeyA;
    oneBitOff.bytes.back() ^= 1;
    auto c = codesFor(oneBitOff);
    std::map<std::string, int> seen;
    std::map<std::pair<std::size_t, char>, int> atPlace;
    int sameUnderB = 0;
    int sameUnderC = 0;
    for (int strip = 1; strip <= 1667; ++strip)
        for (int card = 1; card <= kCardsPerStrip; ++card) {
            const std::string code = a->codeFor({strip, card});
            ++seen[code];
            sameUnderB += code == b->codeFor({strip, card});
            sameUnderC += code == c->codeFor({strip, card});
            for (std::size_t i = 0; i < code.size(); ++i) ++atPlace[{i, code[i]}];
        }
    const int cards = 1667 * kCardsPerStrip;
    // With 160,000 codes, about 300 of 10,000 cards share a code by chance; a fault that ignored
    // part of the serial would make thousands share one.
    EXPECT_GT(seen.size(), static_cast<std::size_t>(cards * 0.95));
    EXPECT_LT(sameUnderB, 10);  // 1 in 160,000 by chance
    EXPECT_LT(sameUnderC, 10);
    // 500 expected per character and place, sd about 22.
    for (std::size_t place = 0; place < 4; ++place)
        for (char ch : kCheckCodeAlphabet)
            EXPECT_NEAR(atPlace[std::pair(place, ch)], cards / 20.0, 120) << "place " << place << " '" << ch << "'";
}

TEST(CheckCodeTest, MatchesOnlyTheSerialsOwnCodeInEitherCase) {
    auto codes = codesFor(kKeyA);
    const Serial serial{12, 3};
    const std::string code = codes->codeFor(serial);
    std::string lower = code;
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    std::string oneOff = code;
    oneOff.back() = oneOff.back() == '3' ? '4' : '3';
    EXPECT_TRUE(codes->matches(serial, code));
    EXPECT_TRUE(codes->matches(serial, lower));
    EXPECT_FALSE(codes->matches(serial, oneOff));
    EXPECT_FALSE(codes->matches(serial, code.substr(0, 3)));
    EXPECT_FALSE(codes->matches(serial, code + code.back()));
    EXPECT_FALSE(codes->matches(serial, " " + code));
    EXPECT_FALSE(codes->matches(serial, ""));
    // Another card's code, and the same card's code under another key.
    ASSERT_NE(codes->codeFor({12, 4}), code);
    EXPECT_FALSE(codes->matches({12, 4}, code));
    auto otherKey = codesFor(kKeyB);
    ASSERT_NE(otherKey->codeFor(serial), code);
    EXPECT_FALSE(otherKey->matches(serial, code));
}

TEST(CheckCodeTest, ConstantTimeEqualsComparesLengthAndEveryByte) {
    EXPECT_TRUE(constantTimeEquals("", ""));
    EXPECT_TRUE(constantTimeEquals("K7Q2", "K7Q2"));
    EXPECT_FALSE(constantTimeEquals("K7Q2", "K7Q3"));
    EXPECT_FALSE(constantTimeEquals("K7Q2", "X7Q2"));
    EXPECT_FALSE(constantTimeEquals("K7Q2", "K7Q"));
    EXPECT_FALSE(constantTimeEquals("K7Q", "K7Q2"));
    EXPECT_FALSE(constantTimeEquals(std::string_view("K7\0Q", 4), "K7"));
}

}  // namespace
}  // namespace banko::cards
