// banko-test-postgres: a private PostgreSQL cluster for a script (a benchmark, a manual check),
// controlled through its standard input.
#include "server/support/PostgresCluster.h"

#include <csignal>
#include <iostream>
#include <string>

using banko::server::test::PostgresCluster;
using banko::server::test::PostgresStop;

int main() {
    // A script that ends closes our input; a signal must not leave the cluster running either.
    std::signal(SIGPIPE, SIG_IGN);
    try {
        PostgresCluster cluster;
        const std::string database = cluster.createDatabase();
        std::cout << "url=" << cluster.url(database) << "\n"
                  << "socket_url=" << cluster.socketUrl(database) << "\n"
                  << "ready" << std::endl;
        std::string command;
        while (std::getline(std::cin, command)) {
            if (command == "stop") {
                cluster.stop();
            } else if (command == "crash") {
                cluster.stop(PostgresStop::immediate);
            } else if (command == "start") {
                cluster.start();
            } else if (command == "restart") {
                cluster.restart();
            } else if (command == "quit") {
                break;
            } else {
                std::cerr << "banko-test-postgres: commands are stop, crash, start, restart, quit" << std::endl;
                continue;
            }
            std::cout << "done " << command << std::endl;
        }
    } catch (const std::exception& e) {
        std::cerr << "banko-test-postgres: " << e.what() << std::endl;
        return 1;
    }
    return 0;
}
