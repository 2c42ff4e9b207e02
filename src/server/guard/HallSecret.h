// A hall's callers' secret: made at random, and kept only as a keyed hash.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace banko::server {

// A new secret for a hall's callers: 32 bytes from OpenSSL's generator as 64 hex digits, which any
// form carries as it is. Nothing when the generator fails.
std::optional<std::string> newHallSecret();

// The hash the store keeps of a secret, as 64 hex digits: SHA-256 of a fixed, public key and then
// the secret. The key only keeps these hashes apart from any other use of SHA-256; it needs no
// secrecy, since a secret of 256 random bits cannot be found from its hash by guessing, keyed or
// not. (Only equality is asked of the hash, so extending a hashed text gains no one anything.)
std::string hallSecretHash(std::string_view secret);

// True when the two hashes are equal, in a time that does not depend on where they differ.
bool sameSecretHash(std::string_view a, std::string_view b);

}  // namespace banko::server
