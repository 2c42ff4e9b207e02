// Every node's commits as the database announces them, heard on a connection of this node's own.
#include "server/store/postgres/PostgresChangeFeed.h"

#include "server/store/postgres/PostgresHallStore.h"

#include <charconv>
#include <string>

namespace banko::server::postgres {
namespace {

// The channel stamp_changes() notifies.
constexpr const char* kChannel = "banko_games";

}  // namespace

// "17:3/abc,4/x" gives revision 17 and the games (3, "abc") and (4, "x"). The revision must be
// positive and fill everything before the colon, and one bad item rejects the whole notice rather
// than passing part of it.
std::optional<std::pair<Revision, std::vector<GameKey>>> parseChangeNotice(std::string_view payload) {
    const auto colon = payload.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    Revision revision = 0;
    auto [end, error] = std::from_chars(payload.data(), payload.data() + colon, revision);
    if (error != std::errc() || end != payload.data() + colon || revision <= 0) return std::nullopt;
    std::vector<GameKey> games;
    std::string_view rest = payload.substr(colon + 1);
    while (!rest.empty()) {
        const auto comma = rest.find(',');
        const std::string_view item = rest.substr(0, comma);
        const auto slash = item.find('/');
        // Each item needs a slash and a non-empty game after it, so "3/" is refused. Only the
        // first slash splits, so "3/a/b" names game "a/b".
        if (slash == std::string_view::npos || slash + 1 == item.size()) return std::nullopt;
        HallId hall = 0;
        auto [hallEnd, hallError] = std::from_chars(item.data(), item.data() + slash, hall);
        // from_chars accepts a leading minus, so "-1/x" parses and is refused here.
        if (hallError != std::errc() || hallEnd != item.data() + slash || hall < 0) return std::nullopt;
        games.push_back({hall, std::string(item.substr(slash + 1))});
        // A single trailing comma just ends the loop ("17:3/a," is accepted), while ",," leaves an
        // empty item that has no slash and is refused.
        rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
    }
    // "17:" announces no game and is not a notice.
    if (games.empty()) return std::nullopt;
    return std::pair{revision, std::move(games)};
}

PostgresChangeFeed::PostgresChangeFeed(boost::asio::any_io_executor executor, std::string url,
                                       std::function<void(bool)> onReachable, ServerEnv env)
    : executor_(std::move(executor)), url_(std::move(url)), onReachable_(std::move(onReachable)), env_(env) {}

PostgresChangeFeed::~PostgresChangeFeed() = default;

void PostgresChangeFeed::start(Handlers handlers) {
    ListenerHandlers listener;
    // The handlers are copied into the lambdas, so the listener does not depend on the argument
    // outliving start().
    listener.onNotification = [changed = handlers.changed,
                               hallsChanged = handlers.hallsChanged](const PgNotification& notification) {
        // Notices on the halls channel carry no game list: they only trigger hallsChanged, which
        // may be empty, while changed is called unchecked.
        if (notification.channel == kHallsChannel) {
            if (hallsChanged) hallsChanged();
            return;
        }
        // Payloads that do not parse are dropped without a word.
        if (auto notice = parseChangeNotice(notification.payload)) changed(notice->first, notice->second);
    };
    // reconnected is false on the first LISTEN, so only a return after a loss is logged.
    listener.onListening = [this, missedSome = handlers.missedSome, hallsChanged = handlers.hallsChanged](bool reconnected) {
        if (reconnected) env_.log.error("banko-server: hearing the database's changes again");
        onReachable_(true);
        // Also on the first time: a stream may have opened before the LISTEN was in place.
        missedSome();
        // The hall list may have changed while nothing was heard, so it is reread as well.
        if (hallsChanged) hallsChanged();
    };
    // The optional duration the listener passes is not used here.
    listener.onLost = [this](const PgError& error, std::optional<std::chrono::milliseconds>) {
        onReachable_(false);
        // A line is written only when lostLines_ lets one through, and it tells how many it held
        // back; repeated losses within the 10 s throttle are counted, not printed.
        if (auto held = lostLines_.pass(env_.clock.now()))
            env_.log.error("banko-server: not hearing the database's changes, trying again: " + error.message + " (" +
                           std::to_string(*held) + " more not shown)");
    };
    // The feed owns the listener, so the lambdas capturing this stay valid for as long as it can
    // call them. One connection hears both channels.
    listener_ = std::make_unique<NotificationListener>(executor_, url_, std::vector<std::string>{kChannel, kHallsChannel},
                                                       std::move(listener));
    listener_->start();
}

}  // namespace banko::server::postgres
