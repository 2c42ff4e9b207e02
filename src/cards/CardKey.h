// The hall's secret card key: where it comes from and what makes it acceptable.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/Expected.h"

namespace banko::cards {

// Shorter keys are refused: the key is all that keeps a serial's numbers secret.
inline constexpr std::size_t kMinimumKeyLength = 16;

// The key's bytes. Never printed or logged.
struct CardKey {
    std::string bytes;
};

// A usable key, and a word about it when something deserves one (e.g. a readable key file).
struct FoundKey {
    CardKey key;
    std::string warning;
};

// Every error below tells why there is no key, and never contains the key.

// The key as given in text: surrounding white space is dropped, so a key file may end in a newline.
// `source` names where it came from, for the error message.
Expected<CardKey> keyFromText(std::string_view text, std::string_view source);

// Reads the key from a file (the whole file, trimmed as above).
Expected<FoundKey> readKeyFile(const std::string& path);

// The key for a run: the key file when one is named, else the environment's value (nullptr when
// unset). With neither, an error that tells how to give one: there is no built-in key.
Expected<FoundKey> resolveKey(const std::string& keyFile, const char* environmentKey);

// Writes a new random key (32 bytes from OpenSSL's generator, as 64 hex digits) to a new file that
// only its owner can read. Never overwrites: an existing key may have cards printed with it.
Expected<void> writeNewKeyFile(const std::string& path);

inline constexpr const char* kKeyEnvironmentVariable = "BANKO_CARD_KEY";

}  // namespace banko::cards
