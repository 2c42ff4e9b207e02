// A TCP port on 127.0.0.1 that nothing listens on, for a server a test starts.
#include "server/support/FreePort.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace banko::server::test {

sockaddr_in loopbackAddress(unsigned short port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

namespace {

// Closes the socket when the scope ends.
struct Socket {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ~Socket() {
        if (fd >= 0) close(fd);
    }
};

}  // namespace

unsigned short freeTcpPort() {
    Socket s;
    sockaddr_in address = loopbackAddress(0);
    socklen_t length = sizeof address;
    if (s.fd < 0 || bind(s.fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        getsockname(s.fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("no free TCP port on 127.0.0.1");
    return ntohs(address.sin_port);
}

bool acceptsConnections(unsigned short port) {
    Socket s;
    sockaddr_in address = loopbackAddress(port);
    return s.fd >= 0 && connect(s.fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
}

}  // namespace banko::server::test
