// Counts open connections and event streams, in total and per client, and refuses those over a cap.
#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

namespace banko::server {

class ConnectionLimits {
public:
    struct Caps {
        std::size_t total = 1;              // connections of either kind: what the open-file limit leaves room for
        std::size_t perClient = 1;          // ordinary connections from one client key
        std::size_t streams = 1;            // event streams in all; kept below total so requests still find room
        std::size_t streamsPerClient = 1;   // event streams from one client key
    };

    // One admitted connection, ordinary or turned into an event stream; gives its place back
    // when it goes. Empty when refused.
    class Slot {
    public:
        Slot() = default;
        Slot(Slot&& other) noexcept;
        Slot& operator=(Slot&& other) noexcept;
        ~Slot();
        bool held() const { return limits_ != nullptr; }
        bool isStream() const { return stream_; }

    private:
        friend class ConnectionLimits;
        Slot(ConnectionLimits* limits, std::string key) : limits_(limits), key_(std::move(key)) {}
        void release();

        ConnectionLimits* limits_ = nullptr;
        std::string key_;
        bool stream_ = false;
    };

    struct Admission {
        Slot slot;                // held when admitted
        bool serverFull = false;  // refused for the total, not for this client's own count
    };

    enum class StreamAdmission { admitted, tooManyFromClient, serverFull };

    // A client key over its cap is refused even when the server has room, so that one address
    // cannot take every place. Caps below 1 count as 1; streams at most total. The object must
    // outlive its slots.
    explicit ConnectionLimits(Caps caps);

    // Thread-safe.
    Admission admit(const std::string& key);
    // Thread-safe: turns an ordinary connection's slot from this object into an event stream
    // counted under key (which may differ from the connection's: the player behind a proxy).
    // Refused, the slot stays as it was; a slot that is already a stream stays one.
    StreamAdmission admitStream(Slot& slot, const std::string& key);

private:
    void release(const std::string& key, bool stream);

    Caps caps_;
    std::mutex mutex_;
    std::size_t connections_ = 0;
    std::size_t streams_ = 0;
    // Only keys with something open.
    std::unordered_map<std::string, std::size_t> connectionsPerKey_;
    std::unordered_map<std::string, std::size_t> streamsPerKey_;
};

}  // namespace banko::server
