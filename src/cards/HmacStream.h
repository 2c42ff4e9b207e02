// A deterministic random stream for one strip: HMAC-SHA256 of the hall key in counter mode.
#pragma once

#include <openssl/evp.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "cards/CardKey.h"

namespace banko::cards {

// HMAC-SHA256 keyed once with the hall key; copies of it start each block of a stream.
class KeyedHmac {
public:
    // Nothing when OpenSSL cannot provide HMAC-SHA256.
    static std::unique_ptr<KeyedHmac> create(const CardKey& key);

    // HMAC-SHA256(key, message) into out. Throws std::runtime_error only when OpenSSL fails
    // (out of memory); the key was accepted at creation.
    void mac(const unsigned char* message, std::size_t length, std::array<unsigned char, 32>& out) const;

private:
    struct Free {
        void operator()(EVP_MAC_CTX* ctx) const { EVP_MAC_CTX_free(ctx); }
    };
    explicit KeyedHmac(EVP_MAC_CTX* ctx) : keyed_(ctx) {}
    std::unique_ptr<EVP_MAC_CTX, Free> keyed_;
};

// The stream of strip `strip`: block i is HMAC-SHA256(key, "banko-cards/v1" || strip || i), strip and
// i as 4-byte big-endian integers; the blocks' bytes are read in order, 4 at a time, big-endian.
// Anyone with the key can replay it; without the key it cannot be told from random.
class HmacStream {
public:
    // REQUIRES: hmac outlives the stream.
    HmacStream(const KeyedHmac& hmac, uint32_t strip) : hmac_(hmac), strip_(strip) {}

    uint32_t next32();

    // A uniform integer in 0 .. bound-1, without modulo bias. REQUIRES: 0 < bound <= 2^16.
    uint32_t below(uint32_t bound);

private:
    void refill();

    const KeyedHmac& hmac_;
    uint32_t strip_;
    uint32_t counter_ = 0;
    std::array<unsigned char, 32> block_{};
    std::size_t used_ = block_.size();
};

}  // namespace banko::cards
