// A game's identity on the server: the hall it belongs to and its game number within that hall.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace banko::server {

// A hall's number in the store. The hall of a server run with one secret and no halls is
// kDefaultHall; the halls the store keeps are numbered from 1.
using HallId = std::int64_t;
inline constexpr HallId kDefaultHall = 0;

// Two halls may both use game number 123456; their games are different games.
struct GameKey {
    HallId hall = kDefaultHall;
    std::string gameNo;  // as the caller sent it: six digits

    auto operator<=>(const GameKey&) const = default;
    bool operator==(const GameKey&) const = default;
};

// For log lines and change notices: "123456" in the default hall, "7/123456" in hall 7.
inline std::string describe(const GameKey& key) {
    return key.hall == kDefaultHall ? key.gameNo : std::to_string(key.hall) + "/" + key.gameNo;
}

struct GameKeyHash {
    std::size_t operator()(const GameKey& key) const noexcept {
        return std::hash<std::string>{}(key.gameNo) ^ (std::hash<HallId>{}(key.hall) * 0x9e3779b97f4a7c15ULL);
    }
};

}  // namespace banko::server
