// Every node's commits as the database announces them, heard on a connection of this node's own.
#pragma once

#include "server/env/ServerEnv.h"
#include "server/guard/LogThrottle.h"
#include "server/store/ChangeFeed.h"
#include "server/store/postgres/NotificationListener.h"

#include <boost/asio/any_io_executor.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace banko::server::postgres {

// LISTENs for the notices stamp_changes() sends on commit (GameSchema.h), without blocking the
// executor. After its connection drops it comes back by itself, LISTENs again and reports
// missedSome, since what was announced meanwhile is lost.
// Thread: make, start and destroy it on the executor's thread (or destroy it once its loop has
// stopped); the handlers run there.
class PostgresChangeFeed : public ChangeFeed {
public:
    // onReachable: false when the listening connection is lost, true when it listens again. The
    // feed's lines go to env's log.
    PostgresChangeFeed(boost::asio::any_io_executor executor, std::string url, std::function<void(bool)> onReachable,
                       ServerEnv env);
    ~PostgresChangeFeed() override;

    void start(Handlers handlers) override;

private:
    boost::asio::any_io_executor executor_;
    std::string url_;
    std::function<void(bool)> onReachable_;
    ServerEnv env_;
    LogThrottle lostLines_{std::chrono::seconds(10)};
    std::unique_ptr<NotificationListener> listener_;
};

// A notice of stamp_changes(): "REVISION:HALL/GAME,HALL/GAME,..."; nothing when the text is not one.
std::optional<std::pair<Revision, std::vector<GameKey>>> parseChangeNotice(std::string_view payload);

}  // namespace banko::server::postgres
