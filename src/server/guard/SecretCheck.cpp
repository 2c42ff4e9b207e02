// Compares a presented secretWord with the configured one without leaking it through timing.
#include "server/guard/SecretCheck.h"

#include <openssl/crypto.h>
#include <openssl/sha.h>

namespace banko::server {
namespace {

std::string sha256(std::string_view text) {
    std::string out(SHA256_DIGEST_LENGTH, '\0');
    SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), reinterpret_cast<unsigned char*>(out.data()));
    return out;
}

}  // namespace

SecretCheck::SecretCheck(std::string_view secret) : digest_(sha256(secret)), public_(secret == kCallersBuiltInSecret) {}

bool SecretCheck::matches(std::string_view presented) const {
    std::string other = sha256(presented);
    return CRYPTO_memcmp(other.data(), digest_.data(), digest_.size()) == 0;
}

}  // namespace banko::server
