// A connection in memory with both ends on one io_context.
#include "server/support/MemoryStream.h"

#include <boost/asio/error.hpp>
#include <boost/asio/post.hpp>

#include <algorithm>
#include <cstring>
#include <optional>

namespace banko::server::test {

namespace net = boost::asio;
using boost::system::error_code;

// What one direction holds: the bytes sent and not yet read, and the operations waiting on it.
struct Direction {
    std::string bytes;
    // Bounds how many unread bytes this direction may hold before a parked write has to wait; only
    // the server-to-client direction ever gets a bound, from pair().
    std::size_t capacity = 0;  // 0: no bound
    struct Read {
        std::vector<net::mutable_buffer> buffers;
        MemoryStream::Completion done;
    };
    struct Write {
        std::vector<net::const_buffer> buffers;
        MemoryStream::Completion done;
    };
    std::optional<Read> read;
    std::optional<Write> write;

    // How many more bytes put() may append: with capacity 4 and 3 bytes held it is 1. When bytes
    // already fills or exceeds capacity it is 0, which keeps a parked write waiting.
    std::size_t room() const {
        if (capacity == 0) return std::numeric_limits<std::size_t>::max();
        return capacity > bytes.size() ? capacity - bytes.size() : 0;
    }
};

// Both ends share one Link through shared_ptr, so either end keeps it alive. Side 0 reads toServer
// and writes toClient, and side 1 the reverse; closed[] is indexed by side.
struct MemoryStream::Link {
    net::io_context& context;
    FailPlan* faults;
    Direction toServer, toClient;
    bool closed[2] = {false, false};

    Direction& into(int side) { return side == 0 ? toServer : toClient; }
    Direction& outOf(int side) { return side == 0 ? toClient : toServer; }

    // Posting, not calling, keeps every completion out of the call that started it. A handler that
    // starts the next operation then runs later, never inside settle().
    void complete(Completion done, error_code ec, std::size_t n) {
        net::post(context, [done = std::move(done), ec, n] { done(ec, n); });
    }
    // Moves what fits of buffers into d; how much moved.
    static std::size_t put(Direction& d, const std::vector<net::const_buffer>& buffers) {
        std::size_t moved = 0;
        for (const auto& b : buffers) {
            const std::size_t n = std::min(b.size(), d.room());
            d.bytes.append(static_cast<const char*>(b.data()), n);
            moved += n;
            // Stops at the first buffer that did not fit, since room() is then 0. With room 5 and
            // buffers of 3 and 4 bytes, it moves 3 and then 2 and returns 5.
            if (n < b.size()) break;
        }
        return moved;
    }
    static std::size_t take(Direction& d, const std::vector<net::mutable_buffer>& buffers) {
        std::size_t moved = 0;
        for (const auto& b : buffers) {
            // Copies from the front of bytes, offset by what earlier buffers took, and erases once
            // at the end. With 10 bytes held and buffers of 4 and 8, it copies 4 then 6 and erases
            // 10.
            const std::size_t n = std::min(b.size(), d.bytes.size() - moved);
            std::memcpy(b.data(), d.bytes.data() + moved, n);
            moved += n;
        }
        d.bytes.erase(0, moved);
        return moved;
    }
    // Serves the operations waiting on d as far as they can go now.
    void settle(Direction& d, bool writerClosed) {
        // Data comes before eof: a read gets eof only once nothing is left and the writer has
        // closed. A read that finds no data while the writer is still open stays parked.
        if (d.read && !d.bytes.empty()) {
            auto read = std::move(*d.read);
            d.read.reset();
            complete(std::move(read.done), {}, take(d, read.buffers));
        } else if (d.read && writerClosed) {
            auto read = std::move(*d.read);
            d.read.reset();
            complete(std::move(read.done), net::error::eof, 0);
        }
        // The count handed to the write's completion may be less than its buffers hold, a partial
        // write as write_some allows.
        if (d.write && d.room() > 0) {
            auto write = std::move(*d.write);
            d.write.reset();
            const std::size_t moved = put(d, write.buffers);
            complete(std::move(write.done), {}, moved);
            // The bytes just put can satisfy a read parked on d. d.write is already reset, so this
            // inner call never recurses again.
            settle(d, writerClosed);
        }
    }
};

std::pair<MemoryStream, MemoryStream> MemoryStream::pair(net::io_context& context, FailPlan* faults,
                                                         std::size_t toClientCapacity) {
    // toServer keeps capacity 0, so the client's sends never wait.
    auto link = std::make_shared<Link>(Link{context, faults, {}, {}, {false, false}});
    link->toClient.capacity = toClientCapacity;
    return {MemoryStream(link, 0), MemoryStream(link, 1)};
}

MemoryStream::executor_type MemoryStream::get_executor() const { return link_->context.get_executor(); }

void MemoryStream::startRead(std::vector<net::mutable_buffer> buffers, Completion done) {
    Link& l = *link_;
    Direction& in = l.into(side_);
    // Only the server end counts against the FailPlan, once per started operation and before any
    // other check. So operations are numbered in the order they start, even on a closed end.
    if (side_ == 0 && l.faults && l.faults->fails()) return l.complete(std::move(done), net::error::connection_reset, 0);
    if (l.closed[side_]) return l.complete(std::move(done), net::error::operation_aborted, 0);
    in.read = Direction::Read{std::move(buffers), std::move(done)};
    // The writer into `in` is the other end, so its closed flag decides whether an empty direction
    // means eof.
    l.settle(in, l.closed[1 - side_]);
}

void MemoryStream::startWrite(std::vector<net::const_buffer> buffers, Completion done) {
    Link& l = *link_;
    Direction& out = l.outOf(side_);
    if (side_ == 0 && l.faults && l.faults->fails()) return l.complete(std::move(done), net::error::connection_reset, 0);
    if (l.closed[side_]) return l.complete(std::move(done), net::error::operation_aborted, 0);
    // Writing to an end that has closed fails at once, whatever room is left.
    if (l.closed[1 - side_]) return l.complete(std::move(done), net::error::broken_pipe, 0);
    out.write = Direction::Write{std::move(buffers), std::move(done)};
    l.settle(out, false);
}

std::size_t MemoryStream::write_some(net::const_buffer bytes, error_code& ec) {
    Link& l = *link_;
    Direction& out = l.outOf(side_);
    ec = {};
    if (side_ == 0 && l.faults && l.faults->fails()) return ec = net::error::connection_reset, 0;
    if (l.closed[side_]) return ec = net::error::bad_descriptor, 0;
    if (l.closed[1 - side_]) return ec = net::error::broken_pipe, 0;
    // Refuses while an async write is parked, so these bytes cannot jump ahead of it; also refuses
    // when there is no room.
    if (out.write || out.room() == 0) return ec = net::error::would_block, 0;
    // May move fewer bytes than asked for when room() is smaller.
    const std::size_t moved = Link::put(out, {bytes});
    l.settle(out, false);
    return moved;
}

void MemoryStream::cancel() {
    Link& l = *link_;
    if (Direction& in = l.into(side_); in.read) {
        l.complete(std::move(in.read->done), net::error::operation_aborted, 0);
        in.read.reset();
    }
    if (Direction& out = l.outOf(side_); out.write) {
        l.complete(std::move(out.write->done), net::error::operation_aborted, 0);
        out.write.reset();
    }
}

void MemoryStream::close() {
    Link& l = *link_;
    if (l.closed[side_]) return;
    // Cancelling first makes this end's own operations end with operation_aborted, not with eof or
    // broken_pipe.
    cancel();
    l.closed[side_] = true;
    // The other end reads what is left, then eof; what it was writing fails.
    Direction& theirs = l.into(1 - side_);
    // Passing writerClosed true gives the other end's parked read what is left, or eof if nothing
    // is.
    l.settle(theirs, true);
    Direction& toUs = l.into(side_);
    // This is the other end's write parked on the direction into this now closed end.
    if (toUs.write) {
        l.complete(std::move(toUs.write->done), net::error::broken_pipe, 0);
        toUs.write.reset();
    }
}

void MemoryStream::send(std::string_view bytes) {
    Link& l = *link_;
    Direction& out = l.outOf(side_);
    // Appends without looking at room(); then settle() hands the bytes to a parked server read.
    out.bytes.append(bytes);
    l.settle(out, l.closed[side_]);
}

std::string MemoryStream::received() {
    Link& l = *link_;
    Direction& in = l.into(side_);
    // Clearing after the move leaves a defined empty string, since a moved-from string's state is
    // unspecified.
    std::string all = std::move(in.bytes);
    in.bytes.clear();
    // Emptying this direction frees room, so a server write parked on capacity can now go through.
    l.settle(in, l.closed[1 - side_]);
    return all;
}

bool MemoryStream::peerClosed() const { return link_->closed[1 - side_]; }

}  // namespace banko::server::test
