// The check code printed beside each card's serial: proof that the holder has the paper card.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "cards/Card.h"
#include "cards/CardKey.h"
#include "cards/HmacStream.h"

namespace banko::cards {

inline constexpr std::size_t kCheckCodeLength = 4;
// 20 characters that cannot be taken for one another, on paper or typed on a phone: none of
// 0 O D Q, 1 I L, 2 Z, 5 S, 8 B, U V, nor G (so 6 stands alone). 20^4 = 160,000 codes.
inline constexpr std::string_view kCheckCodeAlphabet = "34679ACEFHJKMNPRTWXY";

// Makes and checks the codes of one hall key. A code is read off HMAC-SHA256(key, message) with
// message = "banko-check-code/v1" || strip (4 bytes, big-endian) || card (1 byte) || block (1 byte),
// block = 0, 1, ...: the label and the length keep it apart from every message of the strips'
// number streams. Each byte below 240 gives the character at byte % 20; larger bytes are skipped,
// so every character is equally likely. Without the key a code cannot be told from random.
class CheckCodes {
public:
    // Nothing when OpenSSL cannot provide HMAC-SHA256.
    static std::unique_ptr<CheckCodes> create(const CardKey& key);

    // REQUIRES: the serial is in range (as parseSerial gives). Not for concurrent use from several threads.
    std::string codeFor(const Serial& serial) const;

    // Whether `given` is the serial's code; lower-case letters count as their capitals. The
    // comparison takes the same time wherever the first difference is.
    bool matches(const Serial& serial, std::string_view given) const;

private:
    explicit CheckCodes(std::unique_ptr<KeyedHmac> hmac) : hmac_(std::move(hmac)) {}
    std::unique_ptr<KeyedHmac> hmac_;
};

// Equal length and equal bytes, in a time that depends on the length only.
bool constantTimeEquals(std::string_view a, std::string_view b);

}  // namespace banko::cards
