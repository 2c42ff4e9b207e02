// The hall's secret card key: where it comes from and what makes it acceptable.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace banko::cards {

// Shorter keys are refused: the key is all that keeps a serial's numbers secret.
inline constexpr std::size_t kMinimumKeyLength = 16;

// The key's bytes. Never printed or logged.
struct CardKey {
    std::string bytes;
};

// A key, or the reason there is none. The reason never contains the key.
struct KeyResult {
    std::optional<CardKey> key;
    std::string error;
    // Set when the key is usable but something about it deserves a word (e.g. a readable key file).
    std::string warning;
};

// The key as given in text: surrounding white space is dropped, so a key file may end in a newline.
// `source` names where it came from, for the error message.
KeyResult keyFromText(std::string_view text, std::string_view source);

// Reads the key from a file (the whole file, trimmed as above).
KeyResult readKeyFile(const std::string& path);

// The key for a run: the key file when one is named, else the environment's value (nullptr when
// unset). With neither, an error that tells how to give one: there is no built-in key.
KeyResult resolveKey(const std::string& keyFile, const char* environmentKey);

// Writes a new random key (32 bytes from OpenSSL's generator, as 64 hex digits) to a new file that
// only its owner can read. Never overwrites: an existing key may have cards printed with it.
// Returns the error, or an empty text.
std::string writeNewKeyFile(const std::string& path);

inline constexpr const char* kKeyEnvironmentVariable = "BANKO_CARD_KEY";

}  // namespace banko::cards
