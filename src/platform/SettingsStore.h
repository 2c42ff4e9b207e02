// The persistent key-value store of user settings.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace banko {

// What a read found under a key. The kinds are told apart because a saved game treats a
// missing key, a value of the wrong kind and an array with a non-integer element differently.
struct StoredValue {
    enum class Kind {
        Missing,     // no value under the key
        Text,        // a text; see `text`
        IntArray,    // an array whose every element is an integer; see `ints`
        MixedArray,  // an array holding at least one element that is not an integer
        Other,       // any other kind of value (a number, a flag, an object, ...)
    };
    Kind kind = Kind::Missing;
    std::string text;
    std::vector<int64_t> ints;

    static StoredValue missing() { return {}; }
    static StoredValue ofText(std::string t) { return {Kind::Text, std::move(t), {}}; }
    static StoredValue ofInts(std::vector<int64_t> v) { return {Kind::IntArray, {}, std::move(v)}; }
    static StoredValue mixedArray() { return {Kind::MixedArray, {}, {}}; }
    static StoredValue other() { return {Kind::Other, {}, {}}; }
    bool operator==(const StoredValue&) const = default;
};

class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    virtual StoredValue read(const std::string& key) = 0;
    // Each write returns false when it could not be made durable; the caller may ignore it.
    virtual bool writeText(const std::string& key, const std::string& text) = 0;
    virtual bool writeInts(const std::string& key, const std::vector<int64_t>& values) = 0;

    using IntEntries = std::vector<std::pair<std::string, std::vector<int64_t>>>;
    // Writes several integer arrays, in order, as one step: a store that persists to disk
    // makes them durable together, so a crash never leaves some written and some not.
    virtual bool writeIntsTogether(const IntEntries& entries) {
        bool ok = true;
        for (const auto& [key, values] : entries) ok = writeInts(key, values) && ok;
        return ok;
    }
};

}  // namespace banko
