// A hall's callers' secret: made at random, and kept only as a keyed hash.
#include "server/guard/HallSecret.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

namespace banko::server {
namespace {

// Put before the secret; fixed and public (see hallSecretHash in the header).
constexpr std::string_view kHashKey = "banko hall secret v1\n";

std::string hex(const unsigned char* bytes, std::size_t size) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 0xf];
    }
    return out;
}

}  // namespace

std::optional<std::string> newHallSecret() {
    unsigned char random[32];
    if (RAND_bytes(random, sizeof random) != 1) return std::nullopt;
    std::string secret = hex(random, sizeof random);
    OPENSSL_cleanse(random, sizeof random);
    return secret;
}

std::string hallSecretHash(std::string_view secret) {
    // SHA-256 of the key and then the secret, in one call: no per-call setup, as every post of a
    // hall's caller pays for it.
    std::string keyed;
    keyed.reserve(kHashKey.size() + secret.size());
    keyed.append(kHashKey).append(secret);
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(keyed.data()), keyed.size(), digest);
    OPENSSL_cleanse(keyed.data(), keyed.size());
    return hex(digest, sizeof digest);
}

bool sameSecretHash(std::string_view a, std::string_view b) {
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace banko::server
