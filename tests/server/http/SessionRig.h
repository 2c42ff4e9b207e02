// Sessions over connections in memory, on one io_context that the test drains itself, with the
// test's clock: requests in, replies out, with no socket and no wall time.
#pragma once

#include "server/guard/ConnectionLimits.h"
#include "server/http/HttpSession.h"
#include "server/http/NetState.h"
#include "server/push/PushHub.h"
#include "server/store/ReadPool.h"
#include "server/support/MemoryGameStore.h"
#include "server/support/MemoryStream.h"
#include "server/support/TestEnv.h"

#include <boost/asio/io_context.hpp>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace banko::server::test {

class SessionRig {
public:
    // handler answers the requests; it must outlive the rig.
    explicit SessionRig(RequestHandler& handler, ConnectionLimits::Caps caps = {4, 4, 2, 2})
        : connections(caps),
          net(std::make_shared<NetState>(
              NetState::Setup{handler, hub, reads, connections, nullptr, false, {}, env.env()})) {}

    // A new connection from address, served by a session; the client's end, which the test
    // writes to and reads from. faults, when given, fail an operation of the server's end.
    MemoryStream connect(FailPlan* faults = nullptr, std::size_t toClientCapacity = 0,
                         const std::string& address = "10.0.0.1") {
        auto [server, client] = MemoryStream::pair(io, faults, toClientCapacity);
        auto admission = connections.admit(address);
        EXPECT_TRUE(admission.slot.held()) << "no room for another connection";
        std::make_shared<HttpSession<MemoryStream>>(net, Peer{address, false}, std::move(admission.slot),
                                                    std::move(server))
            ->start();
        return std::move(client);
    }

    // Runs what is ready on the loop and the reads it queues, until nothing is left to run.
    void settle() {
        for (;;) {
            io.restart();
            std::size_t ran = io.poll();
            ran += reads.runQueued();
            if (ran == 0) return;
        }
    }

    // In this order, so that the loop, and with it any session it still holds, goes before the
    // limits and the store the sessions use.
    TestEnv env;
    MemoryGameStore store;
    ConnectionLimits connections;
    ReadPool reads{0, ReadPool::Drive::byCaller};
    boost::asio::io_context io;
    PushHub hub{store, {&io}, env.env(), PushHub::Drive::byCaller};
    std::shared_ptr<NetState> net;
};

}  // namespace banko::server::test
