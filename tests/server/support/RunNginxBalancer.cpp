// banko-test-nginx: nginx in front of local nodes for a script, until its standard input closes.
#include "server/support/NginxBalancer.h"

#include <iostream>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: banko-test-nginx [--connections N] PORT...  (the nodes on 127.0.0.1)" << std::endl;
        return 2;
    }
    try {
        banko::server::test::NginxOptions options;
        std::vector<unsigned short> ports;
        for (int i = 1; i < argc; ++i) {
            const std::string arg = argv[i];
            if (arg == "--connections" && i + 1 < argc) {
                options.workerConnections = std::stoi(argv[++i]);
                continue;
            }
            const int port = std::stoi(arg);
            if (port < 1 || port > 65535) throw std::invalid_argument("not a port: " + arg);
            ports.push_back(static_cast<unsigned short>(port));
        }
        banko::server::test::NginxBalancer nginx(ports, options);
        std::cout << "port=" << nginx.port() << "\nready" << std::endl;
        std::string line;
        while (std::getline(std::cin, line)) {
        }
    } catch (const std::exception& e) {
        std::cerr << "banko-test-nginx: " << e.what() << std::endl;
        return 1;
    }
    return 0;
}
