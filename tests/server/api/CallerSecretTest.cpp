// The callers' secret at the router: the built-in one, which is public, serves clients on this
// machine only, also when a proxy names the client.
#include "protocol/Endpoints.h"
#include "server/store/RouterRig.h"
#include "server/support/MemoryGameStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace banko::server::test {
namespace {

const std::string kBuiltIn(kCallersBuiltInSecret);

Request deleteFrom(const std::string& client, const std::string& secret) {
    return {"POST", protocol::pathOf(protocol::Endpoint::deleteGame), "secretWord=" + secret + "&item3=123456", client};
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

// Guessing the secret: an address gets five wrong tries at once, however many it sends together;
// then its posts are refused unchecked, so not even the right secret gets through, until the
// penalty has run down at one try a second. Other addresses are untouched. Time passes only as
// the test moves the rig's clock.
TEST(CallerSecret, RepeatedWrongSecretsSlowDownThatAddressOnly) {
    using namespace std::chrono_literals;
    MemoryGameStore store;
    RouterRig rig(store);
    std::vector<Request> guesses;
    for (int i = 0; i < 20; ++i) guesses.push_back(deleteFrom("127.0.0.5", "guess" + std::to_string(i)));
    std::vector<std::chrono::milliseconds> forbiddenHolds;
    int tooMany = 0;
    for (const auto& reply : rig.exchange(guesses)) {
        ASSERT_TRUE(reply);
        if (reply->status == 403) forbiddenHolds.push_back(reply->holdFor);
        if (reply->status == 429) ++tooMany;
    }
    ASSERT_EQ(forbiddenHolds.size(), 5u);
    EXPECT_EQ(tooMany, 15);
    // The first 403 comes at once; repeated ones are held back a second.
    EXPECT_EQ(forbiddenHolds[0], 0ms);
    for (std::size_t i = 1; i < forbiddenHolds.size(); ++i) EXPECT_EQ(forbiddenHolds[i], 1000ms) << i;

    auto refused = rig.exchange({deleteFrom("127.0.0.5", kBuiltIn)}).front();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 429) << "the right secret is not even checked now: " << refused->body;
    const auto retry = std::find_if(refused->headers.begin(), refused->headers.end(),
                                    [](const auto& header) { return header.first == "Retry-After"; });
    ASSERT_NE(retry, refused->headers.end());
    EXPECT_EQ(retry->second, "1");
    EXPECT_EQ(rig.exchange({deleteFrom("127.0.0.1", kBuiltIn)}).front()->body, "1") << "another address is served as ever";

    rig.env.clock.advance(999ms);
    EXPECT_EQ(rig.exchange({deleteFrom("127.0.0.5", kBuiltIn)}).front()->status, 429);
    rig.env.clock.advance(1ms);
    EXPECT_EQ(rig.exchange({deleteFrom("127.0.0.5", kBuiltIn)}).front()->body, "1") << "the penalty runs down";
}

// The poll names its hall by the secret in its header: a wrong one is refused, not read as the
// default hall's, and counts toward the same penalty as the posts' wrong secrets.
TEST(CallerSecret, APollsWrongHeaderSecretIsRefusedUnderTheSamePenalty) {
    MemoryGameStore store;
    RouterRig rig(store);
    auto pollFrom = [](const std::string& client, std::optional<std::string> secret) {
        Request poll{"POST", protocol::pathOf(protocol::Endpoint::poll), "item1=123456", client};
        poll.callerSecret = std::move(secret);
        return poll;
    };
    EXPECT_EQ(rig.exchange({pollFrom("127.0.0.5", std::nullopt)}).front()->body, "[]") << "no header: the default hall";
    EXPECT_EQ(rig.exchange({pollFrom("127.0.0.5", kBuiltIn)}).front()->body, "[]");
    std::vector<Request> guesses;
    for (int i = 0; i < 3; ++i) guesses.push_back(pollFrom("127.0.0.5", "guess" + std::to_string(i)));
    guesses.push_back(deleteFrom("127.0.0.5", "guess3"));
    guesses.push_back(pollFrom("127.0.0.5", ""));
    for (const auto& reply : rig.exchange(guesses)) EXPECT_EQ(reply->status, 403);
    EXPECT_EQ(rig.exchange({pollFrom("127.0.0.5", kBuiltIn)}).front()->status, 429) << "even with the right secret";
    EXPECT_EQ(rig.exchange({pollFrom("127.0.0.6", "guess")}).front()->status, 403) << "another address";
}

}  // namespace
}  // namespace banko::server::test
