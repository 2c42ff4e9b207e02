// The server's settings, read from the command line and the environment.
#pragma once

#include "server/PlayersOptions.h"
#include "server/store/GameStore.h"

#include <optional>
#include <string>
#include <vector>

namespace banko::server {

struct Options {
    std::string host = "127.0.0.1";
    unsigned short port = 8080;  // 0 picks a free port, printed at start
    std::string dbPath;
    unsigned threads = 1;
    std::string secret;  // never printed or logged
    std::string tlsCert, tlsKey;
    std::string siteDir;
    // The card document the callers print from a browser; served to the callers' secret only.
    std::string cardDocument;
    std::string accessLog;  // empty: no access log; "-": standard error
    SyncMode sync = SyncMode::normal;
    // Behind a reverse proxy: take the client's address from X-Real-IP when the connection comes
    // from the proxy, so the limits and the log see players, not the proxy. The proxy is
    // trustedProxy when given (a canonical address), else any peer on the loopback.
    bool trustProxy = false;
    std::string trustedProxy;
    // Open connections at most: 0 takes as many as the open-file limit leaves room for.
    std::size_t maxConnections = 0;
    // Open connections from one address (IPv6: one /64) at most. A hall's players may all
    // come from behind one NAT address.
    std::size_t maxConnectionsPerAddress = 1000;
    // Open event streams from one client address (behind --trust-proxy: the player's) at most.
    // A whole hall may follow from behind one NAT address.
    std::size_t maxStreamsPerAddress = 1000;
    // The rounds that ended longer ago than this go, once an hour; 0 keeps them all.
    int keepRoundsDays = 90;
    PlayersOptions players;
};

struct ParsedOptions {
    std::optional<Options> options;  // nothing when the program should exit
    int exitCode = 0;
    std::string message;  // usage or the error, for the caller to print
};

// Reads argv and BANKO_SECRET / BANKO_CARD_KEY / XDG_DATA_HOME / HOME from the environment. The callers'
// built-in secret is public, so it is only accepted on a loopback listen address without
// --trust-proxy, TLS or --public-url; anywhere else the hall must set its own.
ParsedOptions parseOptions(const std::vector<std::string>& args);

std::string usage();

// Where the games are kept when --db is not given: $XDG_DATA_HOME/banko/banko.sqlite.
std::string defaultDbPath();

}  // namespace banko::server
