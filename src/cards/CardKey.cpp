// Loading and checking the card key.
#include "cards/CardKey.h"

#include <fcntl.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <fstream>
#include <iterator>
#include <utility>

namespace banko::cards {

namespace {

// Only these six ASCII characters count as white space.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

}  // namespace

Expected<CardKey> keyFromText(std::string_view text, std::string_view source) {
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    if (text.empty()) return unexpected("the card key from " + std::string(source) + " is empty");
    // The length is counted in bytes after trimming, so a 15-character key followed by a newline
    // is refused.
    if (text.size() < kMinimumKeyLength) {
        return unexpected("the card key from " + std::string(source) + " is too short (" + std::to_string(text.size()) +
                          " characters; at least " + std::to_string(kMinimumKeyLength) + " are needed)");
    }
    return CardKey{std::string(text)};
}

Expected<FoundKey> readKeyFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return unexpected("cannot read the key file " + path);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The file is read whole, in binary. An error while reading refuses the key, even if some text
    // was read.
    if (in.bad()) return unexpected("cannot read the key file " + path);
    Expected<CardKey> key = keyFromText(text, "the key file " + path);
    if (!key) return unexpected(key.error());
    FoundKey found{std::move(*key), {}};
    struct stat info {};
    // Any group or other permission bit gives the warning, but the key is still used. If stat
    // fails, there is no warning.
    if (::stat(path.c_str(), &info) == 0 && (info.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        found.warning = "the key file " + path + " can be read by other users; consider chmod 600";
    return found;
}

Expected<FoundKey> resolveKey(const std::string& keyFile, const char* environmentKey) {
    // A named key file wins even when the environment variable is also set. An empty path means no
    // file was named.
    if (!keyFile.empty()) return readKeyFile(keyFile);
    if (environmentKey != nullptr) {
        // A set but blank variable is refused as an empty key, not treated as unset.
        Expected<CardKey> key = keyFromText(environmentKey, kKeyEnvironmentVariable);
        if (!key) return unexpected(key.error());
        return FoundKey{std::move(*key), {}};
    }
    return unexpected(std::string("no card key: give --key-file FILE or set ") + kKeyEnvironmentVariable +
                      " (make a key with --new-key FILE)");
}

Expected<void> writeNewKeyFile(const std::string& path) {
    unsigned char random[32];
    if (RAND_bytes(random, sizeof random) != 1) return unexpected("the random generator failed");
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    // Each byte becomes two hex digits, high nibble first, so the 32 bytes give 64 digits. The
    // newline that follows is trimmed off again by keyFromText.
    for (unsigned char byte : random) {
        text += kHex[byte >> 4];
        text += kHex[byte & 15];
    }
    text += '\n';
    // O_EXCL makes the open fail when the file exists. Mode 0600 asks for owner-only access,
    // subject to the process's umask.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0) return unexpected("cannot create the key file " + path + ": " + std::strerror(errno));
    // A short write counts as a failure. close is called whether or not the write succeeded, and
    // its failure fails the whole step.
    bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ok = ::close(fd) == 0 && ok;
    if (!ok) {
        ::unlink(path.c_str());
        return unexpected("cannot write the key file " + path);
    }
    return {};
}

}  // namespace banko::cards
