// HMAC-SHA256 counter-mode stream.
#include "cards/HmacStream.h"

#include <openssl/core_names.h>
#include <openssl/params.h>

#include <stdexcept>

namespace banko::cards {

std::unique_ptr<KeyedHmac> KeyedHmac::create(const CardKey& key) {
    EVP_MAC* mac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
    if (mac == nullptr) return nullptr;
    EVP_MAC_CTX* ctx = EVP_MAC_CTX_new(mac);
    EVP_MAC_free(mac);  // the context keeps its own reference
    if (ctx == nullptr) return nullptr;
    char digest[] = "SHA256";
    OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0),
                           OSSL_PARAM_construct_end()};
    const auto* bytes = reinterpret_cast<const unsigned char*>(key.bytes.data());
    if (EVP_MAC_init(ctx, bytes, key.bytes.size(), params) != 1) {
        EVP_MAC_CTX_free(ctx);
        return nullptr;
    }
    return std::unique_ptr<KeyedHmac>(new KeyedHmac(ctx));
}

void KeyedHmac::mac(const unsigned char* message, std::size_t length, std::array<unsigned char, 32>& out) const {
    // A copy of the keyed context skips re-deriving the key pads for every block.
    std::unique_ptr<EVP_MAC_CTX, Free> ctx(EVP_MAC_CTX_dup(keyed_.get()));
    std::size_t written = 0;
    if (!ctx || EVP_MAC_update(ctx.get(), message, length) != 1 ||
        EVP_MAC_final(ctx.get(), out.data(), &written, out.size()) != 1 || written != out.size())
        throw std::runtime_error("HMAC-SHA256 failed");
}

void HmacStream::refill() {
    static constexpr char kLabel[] = "banko-cards/v1";
    std::array<unsigned char, sizeof kLabel - 1 + 8> message{};
    std::size_t at = 0;
    for (std::size_t i = 0; i + 1 < sizeof kLabel; ++i) message[at++] = static_cast<unsigned char>(kLabel[i]);
    for (uint32_t value : {strip_, counter_})
        for (int shift = 24; shift >= 0; shift -= 8) message[at++] = static_cast<unsigned char>(value >> shift);
    hmac_.mac(message.data(), message.size(), block_);
    ++counter_;
    used_ = 0;
}

uint32_t HmacStream::next32() {
    if (used_ + 4 > block_.size()) refill();
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value = (value << 8) | block_[used_++];
    return value;
}

uint32_t HmacStream::below(uint32_t bound) {
    // Values at or above the largest multiple of bound are redrawn, so every residue is equally likely.
    // A redraw happens with probability below bound / 2^32 <= 2^-16, so 16 tries all failing has
    // probability below 2^-256: the loop is bounded and, in practice, never reaches its fallback.
    const uint64_t span = uint64_t{1} << 32;
    const uint64_t limit = span - span % bound;
    uint32_t value = next32();
    for (int tries = 1; tries < 16 && value >= limit; ++tries) value = next32();
    return value % bound;
}

}  // namespace banko::cards
