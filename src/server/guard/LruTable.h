// A table of values per key that never grows past its capacity: the key used longest ago goes first.
#pragma once

#include <cstddef>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace banko::server {

// Not thread-safe; the owner locks. Every operation is O(1), so no sweep ever stalls a caller.
template <class Value>
class LruTable {
public:
    explicit LruTable(std::size_t capacity) : capacity_(capacity < 1 ? 1 : capacity) { index_.reserve(capacity_); }
    LruTable(const LruTable&) = delete;
    LruTable& operator=(const LruTable&) = delete;

    // The key's value, made by make() when the key is new; the key becomes the most recently
    // used. A new key in a full table takes the place of the least recently used one.
    template <class Make>
    Value& use(std::string_view key, Make make) {
        if (auto it = index_.find(key); it != index_.end()) {
            entries_.splice(entries_.begin(), entries_, it->second);
            return it->second->second;
        }
        if (entries_.size() >= capacity_) {
            // Reuses the oldest node, so a full table allocates nothing but the key.
            index_.erase(std::string_view(entries_.back().first));
            entries_.splice(entries_.begin(), entries_, std::prev(entries_.end()));
            entries_.front().first.assign(key);
            entries_.front().second = make();
        } else {
            entries_.emplace_front(std::string(key), make());
        }
        index_.emplace(std::string_view(entries_.front().first), entries_.begin());
        return entries_.front().second;
    }

    // The key's value, or null; leaves the order of use as it is.
    const Value* find(std::string_view key) const {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &it->second->second;
    }
    Value* find(std::string_view key) {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &it->second->second;
    }

    // The key's value, which becomes the most recently used; null when the key is not here.
    Value* touch(std::string_view key) {
        auto it = index_.find(key);
        if (it == index_.end()) return nullptr;
        entries_.splice(entries_.begin(), entries_, it->second);
        return &it->second->second;
    }

    // The least recently used key and its value, or null when the table is empty.
    const std::pair<std::string, Value>* oldest() const { return entries_.empty() ? nullptr : &entries_.back(); }

    // Forgets the key; nothing when it is not here.
    void erase(std::string_view key) {
        auto it = index_.find(key);
        if (it == index_.end()) return;
        auto entry = it->second;
        index_.erase(it);
        entries_.erase(entry);
    }

    std::size_t size() const { return entries_.size(); }

private:
    using Entries = std::list<std::pair<std::string, Value>>;

    std::size_t capacity_;
    Entries entries_;  // most recently used first
    std::unordered_map<std::string_view, typename Entries::iterator> index_;  // views into entries_
};

}  // namespace banko::server
