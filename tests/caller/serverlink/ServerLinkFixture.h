// A caller with its main screen built on the fake platform, and helpers to read what it
// sent to the game server and to answer it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "caller/support/TestPlatform.h"

namespace banko::test {

inline const std::string kServer = "https://game.test/Kuglesalen/Spille/";

// The poll as the caller runs it: the server link reads the reply, and the calling stops for
// every shout the reply holds.
struct PollAndStop {
    MessagePoll& poll;
    Calling& calling;
    void requestPlayerMessages() { calling.pollPlayerMessages(); }
    void readPlayerMessages(const std::string& reply) { calling.stopForShouts(poll.readPlayerMessages(reply)); }
};

class ServerLinkTest : public ::testing::Test {
protected:
    ServerLinkTest() {
        run.units().mainScreen.screenMetrics();
        run.units().mainScreen.buildMainScreen();
        // A mark that neither outcome writes, so "unchanged" is visible.
        indicator().imageName = "untouched";
        GameState& s = g();
        s.strGameNo = "123456";
        s.strStatusText = "Spil i gang";
        s.strInfoText = "Info";
        s.strLastNumber = "17";
        s.strPlayerMessage = "";
    }

    CallerState& g() { return run.g(); }
    ViewController& vc() { return run.vc(); }
    ServerLink& link() { return run.units().serverLink; }
    PollAndStop poll() { return {run.units().messagePoll, run.units().calling}; }
    Calling& calling() { return run.units().calling; }
    Button& indicator() { return *asButton(vc().rootView().viewWithTag(111)); }
    std::vector<FakeHttpClient::Exchange>& sent() { return p.http.exchanges; }
    const HttpRequest& request(size_t i) { return p.http.exchanges.at(i).request; }

    // Answers request `i` and runs what the answer queued on the main queue.
    void answer(size_t i, HttpResult result) {
        p.http.respond(i, std::move(result));
        p.mainQueue.drain();
    }

    FakePlatform p;
    CallerRun run{p};
};

// Every post to the game server has the same form: POST, form body, 60 s, protocol caching.
inline void expectFormPost(const HttpRequest& request, const std::string& url) {
    EXPECT_EQ(request.url, url);
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.timeoutSeconds, 60.0);
    EXPECT_EQ(request.cachePolicy, CachePolicy::UseProtocolCachePolicy);
    using Header = std::pair<std::string, std::string>;
    EXPECT_EQ(request.headers, (std::vector<Header>{{"Content-Type", "application/x-www-form-urlencoded"}}));
}

}  // namespace banko::test
