// Compares a presented secretWord with the configured one without leaking it through timing.
#pragma once

#include <string>
#include <string_view>

namespace banko::server {

class SecretCheck {
public:
    explicit SecretCheck(std::string_view secret);

    // True when presented equals the secret. Both sides are hashed first, so the
    // comparison takes the same time whatever the length or the first differing byte.
    bool matches(std::string_view presented) const;

private:
    std::string digest_;  // SHA-256 of the secret; the secret itself is not kept
};

}  // namespace banko::server
