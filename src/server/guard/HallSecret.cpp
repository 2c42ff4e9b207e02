// A hall's callers' secret: made at random, and kept only as a keyed hash.
#include "server/guard/HallSecret.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

namespace banko::server {
namespace {

constexpr std::string_view kHashKey = "banko hall secret v1";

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
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    HMAC(EVP_sha256(), kHashKey.data(), static_cast<int>(kHashKey.size()),
         reinterpret_cast<const unsigned char*>(secret.data()), secret.size(), digest, &size);
    return hex(digest, size);
}

bool sameSecretHash(std::string_view a, std::string_view b) {
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace banko::server
