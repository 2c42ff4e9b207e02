// banko-server: wires the options, the shared state, the listener, the signals and the threads.
#include "server/Listener.h"
#include "server/Options.h"
#include "server/SharedState.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/ssl/context.hpp>

#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <thread>
#include <vector>

namespace net = boost::asio;
using namespace banko::server;

int main(int argc, char** argv) {
    ParsedOptions parsed = parseOptions(std::vector<std::string>(argv, argv + argc));
    if (!parsed.options) {
        (parsed.exitCode == 0 ? std::cout : std::cerr) << parsed.message;
        return parsed.exitCode;
    }
    const Options& options = *parsed.options;
    std::signal(SIGPIPE, SIG_IGN);

    try {
        std::error_code ec;
        auto dbDir = std::filesystem::path(options.dbPath).parent_path();
        if (!dbDir.empty() && !std::filesystem::exists(dbDir)) {
            std::filesystem::create_directories(dbDir);
            std::filesystem::permissions(dbDir, std::filesystem::perms::owner_all, ec);
        }

        std::unique_ptr<net::ssl::context> tls;
        if (!options.tlsCert.empty()) {
            tls = std::make_unique<net::ssl::context>(net::ssl::context::tls_server);
            tls->set_options(net::ssl::context::default_workarounds | net::ssl::context::no_sslv2 |
                             net::ssl::context::no_sslv3 | net::ssl::context::no_tlsv1 | net::ssl::context::no_tlsv1_1);
            tls->use_certificate_chain_file(options.tlsCert);
            tls->use_private_key_file(options.tlsKey, net::ssl::context::pem);
        }

        auto state = std::make_shared<SharedState>(options);
        // One io_context per thread: a connection lives on one thread and needs no locks.
        std::vector<std::unique_ptr<net::io_context>> contexts;
        std::vector<net::io_context*> pool;
        std::vector<net::executor_work_guard<net::io_context::executor_type>> keepRunning;
        for (unsigned i = 0; i < options.threads; ++i) {
            contexts.push_back(std::make_unique<net::io_context>(1));
            pool.push_back(contexts.back().get());
            keepRunning.push_back(net::make_work_guard(*contexts.back()));
        }
        net::io_context& ioc = *contexts.front();
        auto listener = std::make_shared<Listener>(
            pool, net::ip::tcp::endpoint(net::ip::make_address(options.host), options.port), tls.get(), state);
        listener->start();

        auto bound = listener->localEndpoint();
        std::cout << "banko-server listening on " << (tls ? "https" : "http") << "://"
                  << (bound.address().is_v6() ? "[" + bound.address().to_string() + "]" : bound.address().to_string())
                  << ":" << bound.port() << std::endl;

        // On SIGTERM/SIGINT: stop accepting, let requests under way finish, then return from
        // run(). A watchdog ends the loop if a client keeps a reply from leaving.
        std::mutex doneMutex;
        std::condition_variable doneSignal;
        bool done = false;
        std::thread watchdog;
        net::signal_set signals(ioc, SIGINT, SIGTERM);
        signals.async_wait([&](const boost::system::error_code& error, int) {
            if (error) return;
            listener->stop();
            state->beginShutdown();
            for (auto& guard : keepRunning) guard.reset();
            watchdog = std::thread([&] {
                std::unique_lock lock(doneMutex);
                if (!doneSignal.wait_for(lock, std::chrono::seconds(15), [&] { return done; }))
                    for (auto* context : pool) context->stop();
            });
        });

        std::vector<std::thread> workers;
        for (unsigned i = 1; i < options.threads; ++i) workers.emplace_back([context = pool[i]] { context->run(); });
        ioc.run();
        for (auto& worker : workers) worker.join();
        {
            std::lock_guard lock(doneMutex);
            done = true;
        }
        doneSignal.notify_all();
        if (watchdog.joinable()) watchdog.join();
        state->finishWrites();
        listener.reset();
        state.reset();  // drains the writer and closes the database
        std::cout << "banko-server stopped" << std::endl;
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "banko-server: " << e.what() << "\n";
        return 1;
    }
}
