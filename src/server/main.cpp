// banko-server: wires the options, the store, the shared state, the listener, the signals and the threads.
#include "cards/CardKey.h"
#include "server/HallCommand.h"
#include "server/HallRefresh.h"
#include "server/Options.h"
#include "server/SharedState.h"
#include "server/Storage.h"
#include "server/http/AccessLog.h"
#include "server/http/Listener.h"
#include "server/http/NetState.h"
#include "server/push/PushHub.h"
#include "server/runtime/Hangup.h"
#include "server/runtime/IoThreads.h"
#include "server/runtime/OpenFiles.h"
#include "server/runtime/Shutdown.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ssl/context.hpp>

#include <openssl/ssl.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace net = boost::asio;
using namespace banko::server;

namespace {

// TLS 1.2 offers forward-secret AEAD suites only; TLS 1.3 has nothing else anyway.
constexpr const char* tls12Ciphers = "ECDHE+AESGCM:ECDHE+CHACHA20";

std::unique_ptr<net::ssl::context> makeTlsContext(const Options& options) {
    if (options.tlsCert.empty()) return nullptr;
    auto tls = std::make_unique<net::ssl::context>(net::ssl::context::tls_server);
    tls->set_options(net::ssl::context::default_workarounds | net::ssl::context::no_sslv2 | net::ssl::context::no_sslv3 |
                     net::ssl::context::no_tlsv1 | net::ssl::context::no_tlsv1_1);
    if (SSL_CTX_set_cipher_list(tls->native_handle(), tls12Ciphers) != 1)
        throw std::runtime_error("the TLS 1.2 cipher list is not available");
    tls->use_certificate_chain_file(options.tlsCert);
    tls->use_private_key_file(options.tlsKey, net::ssl::context::pem);
    return tls;
}

// Once read, the callers' secret and the card key leave the environment: nothing this process
// starts inherits them, and its environment block (/proc/PID/environ) no longer shows them.
void forgetEnvironmentSecrets() {
    for (const char* name : {"BANKO_SECRET", banko::cards::kKeyEnvironmentVariable}) {
        if (char* value = std::getenv(name)) std::fill(value, value + std::strlen(value), '\0');
        ::unsetenv(name);
    }
}

// Sizes the connection and stream caps to the open-file limit, raised as far as it goes.
ConnectionLimits::Caps connectionCaps(const Options& options, Log& log) {
    std::uint64_t openFiles = raiseOpenFileLimit();
    std::size_t room = connectionRoom(openFiles, options.threads);
    ConnectionLimits::Caps caps;
    caps.total = options.maxConnections ? std::min(options.maxConnections, room) : room;
    caps.perClient = std::min(options.maxConnectionsPerAddress, caps.total);
    caps.streams = streamRoom(caps.total);
    caps.streamsPerClient = std::min(options.maxStreamsPerAddress, caps.streams);
    log.info("banko-server: open-file limit " + std::to_string(openFiles) + "; up to " + std::to_string(caps.total) +
             " connections, " + std::to_string(caps.perClient) + " per address; up to " + std::to_string(caps.streams) +
             " event streams, " + std::to_string(caps.streamsPerClient) + " per address");
    return caps;
}

// Where the server says it listens: scripts and tests wait for this line.
std::string listeningLine(const net::ip::tcp::endpoint& bound, bool tls) {
    const auto address = bound.address();
    return std::string("banko-server listening on ") + (tls ? "https" : "http") + "://" +
           (address.is_v6() ? "[" + address.to_string() + "]" : address.to_string()) + ":" +
           std::to_string(bound.port());
}

// Opens the store, starts the parts and serves until a signal stops it; the exit code.
int serve(const Options& options, ServerEnv env) {
    if (!options.players.cardKeyWarning.empty()) env.log.error("banko-server: warning: " + options.players.cardKeyWarning);
    env.log.info(options.players.cardKey ? "banko-server: card key loaded: players can add their cards"
                                         : "banko-server: no card key: players cannot add cards");
    const ConnectionLimits::Caps caps = connectionCaps(options, env.log);
    // One io_context per thread: a connection lives on one thread and needs no locks. The
    // loops outlive the state: handlers they still hold may keep it alive to the end.
    IoThreads threads(options.threads, env.log);
    auto storage = openStorage(options, threads.first().get_executor(), env);
    if (!storage.ok()) {
        env.log.error("banko-server: " + storage.status().message());
        return 1;
    }
    auto hallStore = openHallStore(options.dbPath);
    if (!hallStore.ok()) {
        env.log.error("banko-server: " + hallStore.status().message());
        return 1;
    }
    auto tls = makeTlsContext(options);
    auto state = std::make_shared<SharedState>(options, caps, std::move(storage->store), std::move(storage->limits),
                                               threads.contexts(), env);
    // The halls are read before the server listens, and again whenever a hall command changes them.
    auto halls = HallRefresh::start(std::move(*hallStore), state->halls(), env);
    if (!halls.ok()) {
        env.log.error("banko-server: cannot read the halls: " + halls.status().message());
        return 1;
    }
    // Other nodes' commits (PostgreSQL) reach this node's followers as its own do. The feed
    // lives on the first loop, which this thread runs.
    std::unique_ptr<ChangeFeed> changes = std::move(storage->changes);
    if (changes)
        changes->start({[&hub = state->hub()](Revision revision, const std::vector<GameKey>& games) {
                            hub.changed(revision, games);
                        },
                        [&hub = state->hub()] { hub.recheckAll(); },
                        [&refresh = **halls] { refresh.poke(); }});
    auto sessions = SharedState::net(state);
    auto listener = std::make_shared<Listener>(
        threads.contexts(), net::ip::tcp::endpoint(net::ip::make_address(options.host), options.port), tls.get(),
        sessions);
    listener->start();
    env.log.info(listeningLine(listener->localEndpoint(), tls != nullptr));

    // logrotate moved the access log away: it opens its file afresh.
    Hangup reopen(threads.first(), [&] {
        if (auto* log = state->accessLog(); log && !log->reopen())
            env.log.error("banko-server: cannot reopen the access log " + options.accessLog);
    });
    Shutdown shutdown(threads, [&] {
        listener->stop();
        changes.reset();  // its connection would keep the first loop going
        sessions->beginShutdown();
        reopen.stop();
    });

    threads.run();
    shutdown.loopsEnded();
    halls->reset();
    state->finishWrites();
    listener.reset();
    sessions.reset();
    state.reset();  // closes the database
    env.log.info("banko-server stopped");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv, argv + argc);
    if (auto done = runHallCommand(args, std::cout, std::cerr)) return *done;
    ParsedOptions parsed = parseOptions(args);
    forgetEnvironmentSecrets();
    if (!parsed.options) {
        (parsed.exitCode == 0 ? std::cout : std::cerr) << parsed.message;
        return parsed.exitCode;
    }
    std::signal(SIGPIPE, SIG_IGN);
    // The database, its -wal and -shm, the access log and new folders are the owner's alone.
    ::umask(077);
    const ServerEnv env = systemEnv();
    if (::geteuid() == 0) env.log.error("banko-server: warning: running as root; a user of its own is safer");
    try {
        return serve(*parsed.options, env);
    } catch (const std::exception& e) {
        env.log.error(std::string("banko-server: ") + e.what());
        return 1;
    }
}
