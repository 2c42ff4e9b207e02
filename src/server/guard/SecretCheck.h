// Compares a presented secretWord with the configured one without leaking it through timing.
#pragma once

#include <string>
#include <string_view>

namespace banko::server {

// The secretWord every caller is built with. It is in every caller binary and its documents,
// so it is public: it may serve this machine's own callers only.
inline constexpr std::string_view kCallersBuiltInSecret = "83kwzt5hn6";

class SecretCheck {
public:
    explicit SecretCheck(std::string_view secret);

    // True when presented equals the secret. Both sides are hashed first, so the
    // comparison takes the same time whatever the length or the first differing byte.
    bool matches(std::string_view presented) const;

    // True when the secret is the callers' built-in one, which only a client on the loopback may use.
    bool isPublic() const { return public_; }

private:
    std::string digest_;  // SHA-256 of the secret; the secret itself is not kept
    bool public_;
};

}  // namespace banko::server
