// The callers' secret at the router: the built-in one, which is public, serves clients on this
// machine only, also when a proxy names the client.
#include "server/store/RouterRig.h"
#include "server/store/memory/MemoryGameStore.h"

#include <gtest/gtest.h>

namespace banko::server::test {
namespace {

const std::string kBuiltIn(kCallersBuiltInSecret);

Request deleteFrom(const std::string& client, const std::string& secret) {
    return {"POST", "/Kuglesalen/Spille/BankoDelete.php", "secretWord=" + secret + "&item3=123456", client};
}

// The client is whoever the session decided it is: behind --trust-proxy, the X-Real-IP address.
TEST(CallerSecret, TheBuiltInSecretServesLoopbackClientsOnly) {
    MemoryGameStore store;
    RouterRig rig(store);
    struct Case {
        const char* client;
        int status;
    };
    const Case cases[] = {{"127.0.0.1", 200}, {"127.0.0.5", 200}, {"::1", 200},           {"203.0.113.5", 403},
                          {"10.0.0.1", 403},  {"192.168.1.20", 403}, {"2001:db8::1", 403}, {"", 403}};
    for (const auto& c : cases) {
        auto reply = rig.exchange({deleteFrom(c.client, kBuiltIn)}).front();
        ASSERT_TRUE(reply) << c.client;
        EXPECT_EQ(reply->status, c.status) << c.client;
        EXPECT_EQ(reply->body == "1", c.status == 200) << c.client;
    }
}

TEST(CallerSecret, AHallsOwnSecretServesEveryClient) {
    MemoryGameStore store;
    RouterRig rig(store, "hallsecret1");
    for (const char* client : {"127.0.0.1", "203.0.113.5", "2001:db8::1"}) {
        EXPECT_EQ(rig.exchange({deleteFrom(client, "hallsecret1")}).front()->body, "1") << client;
        EXPECT_EQ(rig.exchange({deleteFrom(client, kBuiltIn)}).front()->status, 403) << client;
    }
}

}  // namespace
}  // namespace banko::server::test
