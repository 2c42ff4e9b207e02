// A TCP port on 127.0.0.1 that nothing listens on, for a server a test starts.
#pragma once

#include <netinet/in.h>

namespace banko::server::test {

// 127.0.0.1:port as the socket calls take it; port 0 lets the kernel choose.
sockaddr_in loopbackAddress(unsigned short port);

// Asks the kernel for a free port and lets it go again, so the server to start can take it. Another
// program could take it first; a server that then fails to start is the test's failure to report.
unsigned short freeTcpPort();

// True when something accepts TCP connections on 127.0.0.1:port.
bool acceptsConnections(unsigned short port);

}  // namespace banko::server::test
