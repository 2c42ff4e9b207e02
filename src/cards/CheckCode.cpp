// Check codes: HMAC-SHA256 bytes mapped without bias onto the look-alike-free alphabet.
#include "cards/CheckCode.h"

#include <openssl/crypto.h>

#include <array>

namespace banko::cards {

namespace {

constexpr char kLabel[] = "banko-check-code/v1";
// The largest multiple of the alphabet's size that fits in a byte: bytes from here on are skipped.
constexpr unsigned kByteLimit = 256 - 256 % kCheckCodeAlphabet.size();

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

std::unique_ptr<CheckCodes> CheckCodes::create(const CardKey& key) {
    auto hmac = KeyedHmac::create(key);
    if (!hmac) return nullptr;
    return std::unique_ptr<CheckCodes>(new CheckCodes(std::move(hmac)));
}

std::string CheckCodes::codeFor(const Serial& serial) const {
    std::array<unsigned char, sizeof kLabel - 1 + 6> message{};
    std::size_t at = 0;
    for (std::size_t i = 0; i + 1 < sizeof kLabel; ++i) message[at++] = static_cast<unsigned char>(kLabel[i]);
    for (int shift = 24; shift >= 0; shift -= 8)
        message[at++] = static_cast<unsigned char>(static_cast<uint32_t>(serial.strip) >> shift);
    message[at++] = static_cast<unsigned char>(serial.card);
    std::string code;
    // A block holds 32 bytes and each is skipped with probability 16/256, so a second block is
    // needed for fewer than one serial in 10^30; the block byte keeps even that case deterministic.
    for (unsigned block = 0; code.size() < kCheckCodeLength; ++block) {
        message[at] = static_cast<unsigned char>(block);
        std::array<unsigned char, 32> bytes{};
        hmac_->mac(message.data(), message.size(), bytes);
        for (unsigned char byte : bytes) {
            if (byte >= kByteLimit) continue;
            code += kCheckCodeAlphabet[byte % kCheckCodeAlphabet.size()];
            if (code.size() == kCheckCodeLength) break;
        }
    }
    return code;
}

bool CheckCodes::matches(const Serial& serial, std::string_view given) const {
    std::string normalized(given);
    for (char& c : normalized) c = upper(c);
    return constantTimeEquals(codeFor(serial), normalized);
}

bool constantTimeEquals(std::string_view a, std::string_view b) {
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace banko::cards
