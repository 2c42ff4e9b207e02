// banko-server: wires the options, the store, the shared state, the listener, the signals and the threads.
#include "cards/CardKey.h"
#include "server/Options.h"
#include "server/SharedState.h"
#include "server/Storage.h"
#include "server/http/AccessLog.h"
#include "server/http/Listener.h"
#include "server/runtime/IoThreads.h"
#include "server/runtime/OpenFiles.h"
#include "server/push/PushHub.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/ssl/context.hpp>

#include <openssl/ssl.h>

#include <algorithm>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <cstdio>
#include <functional>
#include <iostream>
#include <mutex>
#include <stop_token>
#include <sys/stat.h>
#include <thread>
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
ConnectionLimits::Caps connectionCaps(const Options& options) {
    std::uint64_t openFiles = raiseOpenFileLimit();
    std::size_t room = connectionRoom(openFiles, options.threads);
    ConnectionLimits::Caps caps;
    caps.total = options.maxConnections ? std::min(options.maxConnections, room) : room;
    caps.perClient = std::min(options.maxConnectionsPerAddress, caps.total);
    caps.streams = streamRoom(caps.total);
    caps.streamsPerClient = std::min(options.maxStreamsPerAddress, caps.streams);
    std::cout << "banko-server: open-file limit " << openFiles << "; up to " << caps.total << " connections, "
              << caps.perClient << " per address; up to " << caps.streams << " event streams, " << caps.streamsPerClient
              << " per address" << std::endl;
    return caps;
}

}  // namespace

int main(int argc, char** argv) {
    ParsedOptions parsed = parseOptions(std::vector<std::string>(argv, argv + argc));
    forgetEnvironmentSecrets();
    if (!parsed.options) {
        (parsed.exitCode == 0 ? std::cout : std::cerr) << parsed.message;
        return parsed.exitCode;
    }
    std::signal(SIGPIPE, SIG_IGN);
    // The database, its -wal and -shm, the access log and new folders are the owner's alone.
    ::umask(077);
    if (::geteuid() == 0) std::cerr << "banko-server: warning: running as root; a user of its own is safer" << std::endl;

    try {
        const Options& options = *parsed.options;
        if (!options.players.cardKeyWarning.empty())
            std::cerr << "banko-server: warning: " << options.players.cardKeyWarning << std::endl;
        std::cout << (options.players.cardKey ? "banko-server: card key loaded: players can add their cards"
                                              : "banko-server: no card key: players cannot add cards")
                  << std::endl;
        const ConnectionLimits::Caps caps = connectionCaps(options);
        // One io_context per thread: a connection lives on one thread and needs no locks. The
        // loops outlive the state: handlers they still hold may keep it alive to the end.
        IoThreads threads(options.threads);
        auto storage = openStorage(options, threads.first().get_executor());
        if (!storage.ok()) {
            std::cerr << "banko-server: " << storage.status().message() << "\n";
            return 1;
        }
        auto tls = makeTlsContext(options);
        auto state = std::make_shared<SharedState>(options, caps, std::move(storage->store), std::move(storage->limits),
                                                   threads.contexts());
        // Other nodes' commits (PostgreSQL) reach this node's followers as its own do. The feed
        // lives on the first loop, which this thread runs.
        std::unique_ptr<ChangeFeed> changes = std::move(storage->changes);
        if (changes)
            changes->start({[&hub = state->hub()](Revision revision, const std::vector<std::string>& games) {
                                hub.changed(revision, games);
                            },
                            [&hub = state->hub()] { hub.recheckAll(); }});
        auto listener = std::make_shared<Listener>(
            threads.contexts(), net::ip::tcp::endpoint(net::ip::make_address(options.host), options.port), tls.get(),
            state);
        listener->start();

        auto bound = listener->localEndpoint();
        std::cout << "banko-server listening on " << (tls ? "https" : "http") << "://"
                  << (bound.address().is_v6() ? "[" + bound.address().to_string() + "]" : bound.address().to_string())
                  << ":" << bound.port() << std::endl;

        // SIGHUP (logrotate): the access log opens its file afresh.
        net::signal_set reopenSignal(threads.first(), SIGHUP);
        std::function<void()> awaitReopen = [&] {
            reopenSignal.async_wait([&](const boost::system::error_code& error, int) {
                if (error) return;
                if (auto* log = state->accessLog(); log && !log->reopen())
                    std::cerr << "banko-server: cannot reopen the access log " << options.accessLog << std::endl;
                awaitReopen();
            });
        };
        awaitReopen();

        // On SIGTERM/SIGINT: stop accepting, let requests under way finish, then return from
        // run(). A watchdog ends the loops if a client keeps a reply from leaving; being a
        // jthread declared after the loops, it is stopped and joined before they go.
        std::mutex watchdogMutex;
        std::condition_variable_any watchdogWake;
        std::jthread watchdog;
        net::signal_set stopSignals(threads.first(), SIGINT, SIGTERM);
        stopSignals.async_wait([&](const boost::system::error_code& error, int) {
            if (error) return;
            listener->stop();
            changes.reset();  // its connection would keep the first loop going
            state->beginShutdown();
            boost::system::error_code ignored;
            reopenSignal.cancel(ignored);
            threads.releaseWork();
            watchdog = std::jthread([&](std::stop_token finished) {
                std::unique_lock lock(watchdogMutex);
                if (!watchdogWake.wait_for(lock, finished, std::chrono::seconds(15), [] { return false; }) &&
                    !finished.stop_requested())
                    threads.stop();
            });
        });

        threads.run();
        watchdog = {};  // the loops are done: stop the watchdog and join it
        state->finishWrites();
        listener.reset();
        state.reset();  // closes the database
        std::cout << "banko-server stopped" << std::endl;
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "banko-server: " << e.what() << "\n";
        return 1;
    }
}
