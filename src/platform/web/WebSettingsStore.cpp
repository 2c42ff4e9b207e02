// The browser's settings object: read by kind, written whole.
#include "platform/web/WebSettingsStore.h"

#include <cmath>
#include <limits>
#include <utility>

namespace banko {

namespace {

// A whole number that fits in 64 bits; JSON has one number type, so 3 and 3.0 both count.
bool isInteger(const nlohmann::json& value) {
    // An integer stored as unsigned counts only up to `INT64_MAX`, since `integerOf` reads it as
    // `int64_t`; 2^63 is refused.
    if (value.is_number_integer()) return value.is_number_unsigned() ? value.get<uint64_t>() <= INT64_MAX : true;
    if (!value.is_number_float()) return false;
    const double d = value.get<double>();
    // A float counts when whole and within [-2^63, 2^63). For example, 3.0 passes, while 3.5 and
    // 1e19 do not. The top bound is open because 2^63 itself does not fit.
    return std::trunc(d) == d && d >= -9223372036854775808.0 && d < 9223372036854775808.0;
}

int64_t integerOf(const nlohmann::json& value) {
    // A float only gets here after passing `isInteger`, so the cast drops no fraction and stays in
    // range.
    return value.is_number_float() ? static_cast<int64_t>(value.get<double>()) : value.get<int64_t>();
}

// Strings become text. An array whose every element is whole becomes integers; an empty array
// gives an empty list. One other element makes the array mixed. Anything else, plain numbers and
// objects included, is other.
StoredValue classify(const nlohmann::json& value) {
    if (value.is_string()) return StoredValue::ofText(value.get<std::string>());
    if (!value.is_array()) return StoredValue::other();
    std::vector<int64_t> ints;
    for (const nlohmann::json& element : value) {
        if (!isInteger(element)) return StoredValue::mixedArray();
        ints.push_back(integerOf(element));
    }
    return StoredValue::ofInts(std::move(ints));
}

nlohmann::json objectOf(const std::string& text) {
    // With exceptions off, bad or empty text parses to a discarded value, which is not an object.
    // So it starts empty, like JSON that is not an object.
    nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
    return parsed.is_object() ? parsed : nlohmann::json::object();
}

}  // namespace

WebSettingsStore::WebSettingsStore(const std::string& savedText, Save save)
    : values(objectOf(savedText)), save(std::move(save)) {}

StoredValue WebSettingsStore::read(const std::string& key) {
    const auto it = values.find(key);
    return it == values.end() ? StoredValue::missing() : classify(*it);
}

bool WebSettingsStore::writeText(const std::string& key, const std::string& text) {
    // Works on a copy, so `values` changes only once the save succeeds.
    nlohmann::json next = values;
    next[key] = text;
    return saveObject(std::move(next));
}

bool WebSettingsStore::writeInts(const std::string& key, const std::vector<int64_t>& ints) {
    return writeIntsTogether({{key, ints}});
}

bool WebSettingsStore::writeIntsTogether(const IntEntries& entries) {
    nlohmann::json next = values;
    // Every key goes into one copy, so all of them are saved in a single call or none is.
    for (const auto& [key, ints] : entries) next[key] = ints;
    return saveObject(std::move(next));
}

// A missing save function makes every write fail. `values` is replaced only after a save returned
// true.
bool WebSettingsStore::saveObject(nlohmann::json next) {
    // A text that is not UTF-8 is stored with the replacement character rather than not at all.
    if (!save || !save(next.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace))) return false;
    values = std::move(next);
    return true;
}

}  // namespace banko
