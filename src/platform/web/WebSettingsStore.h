// The settings store of a browser: every key in one JSON object, saved whole at every write.
#pragma once

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/SettingsStore.h"

namespace banko {

// Main thread only. Starts from the text the page saved last (empty: nothing saved yet; a text
// that is not a JSON object counts as holding no keys). Every write hands the whole object's
// text to `save`, so a write of several keys lands in one step; a save that fails (a full or
// refused storage) makes the write fail and changes nothing that `read` returns. Nothing but
// the keys written is stored.
class WebSettingsStore : public SettingsStore {
public:
    using Save = std::function<bool(const std::string& text)>;
    WebSettingsStore(const std::string& savedText, Save save);

    StoredValue read(const std::string& key) override;
    bool writeText(const std::string& key, const std::string& text) override;
    bool writeInts(const std::string& key, const std::vector<int64_t>& values) override;
    bool writeIntsTogether(const IntEntries& entries) override;

private:
    bool saveObject(nlohmann::json next);

    nlohmann::json values;  // what the storage holds
    Save save;
};

}  // namespace banko
