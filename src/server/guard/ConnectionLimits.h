// Counts open connections, in total and per client, and refuses those over either cap.
#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

namespace banko::server {

class ConnectionLimits {
public:
    // One admitted connection; gives its place back when it goes. Empty when refused.
    class Slot {
    public:
        Slot() = default;
        Slot(Slot&& other) noexcept;
        Slot& operator=(Slot&& other) noexcept;
        ~Slot();
        bool held() const { return limits_ != nullptr; }

    private:
        friend class ConnectionLimits;
        Slot(ConnectionLimits* limits, std::string key) : limits_(limits), key_(std::move(key)) {}
        void release();

        ConnectionLimits* limits_ = nullptr;
        std::string key_;
    };

    struct Admission {
        Slot slot;               // held when admitted
        bool serverFull = false;  // refused for the total, not for this client's own count
    };

    // A client key over perClient is refused even when the server has room, so that one
    // address cannot take every place. The object must outlive its slots.
    ConnectionLimits(std::size_t total, std::size_t perClient);

    // Thread-safe.
    Admission admit(const std::string& key);
    std::size_t total() const { return totalCap_; }
    std::size_t perClient() const { return perClientCap_; }

private:
    void release(const std::string& key);

    std::size_t totalCap_, perClientCap_;
    std::mutex mutex_;
    std::size_t open_ = 0;
    std::unordered_map<std::string, std::size_t> perKey_;  // only keys with open connections
};

}  // namespace banko::server
