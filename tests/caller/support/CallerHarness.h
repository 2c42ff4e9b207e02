// A caller launched on the fake platform, driven the way the device drives it: the clock moves
// a second and the timer fires, buttons are pressed on the screen, posts are read back as fields.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "caller/screen/ViewTags.h"
#include "caller/support/TestPlatform.h"
#include "form/FormCodec.h"

namespace banko::test {

using Fields = std::map<std::string, std::string>;

// The fields of a form body ("a=1&b=2"), decoded; a name given twice keeps its last value.
inline Fields formFields(const std::string& body) {
    Fields fields;
    for (auto& [name, value] : parseFormBody(body)) fields[name] = std::move(value);
    return fields;
}

// The fields of every request sent so far to an address ending in `endpoint`, in sending order.
inline std::vector<Fields> postsTo(const FakePlatform& p, const std::string& endpoint) {
    std::vector<Fields> posts;
    for (const auto* exchange : p.http.sentTo(endpoint)) posts.push_back(formFields(exchange->request.body));
    return posts;
}

// The fields of the last request sent to an address ending in `endpoint`; empty when none was.
inline Fields lastPostTo(const FakePlatform& p, const std::string& endpoint) {
    const std::vector<Fields> posts = postsTo(p, endpoint);
    return posts.empty() ? Fields() : posts.back();
}

// The program ends: its timer, its queued work and its requests in flight go with it; the
// store, the clock and the device stay. A CallerRun made afterwards is the next launch.
inline void endProcess(FakePlatform& p) {
    p.timer.timers.clear();
    p.mainQueue.pending.clear();
    p.http.exchanges.clear();
}

// One launch: the screen has loaded and appeared, so the one-second timer is scheduled.
struct LaunchedCaller {
    explicit LaunchedCaller(FakePlatform& platform, CardSource* cards = nullptr)
        : p(platform), run(platform, testServerConfig(), cards) {
        vc().viewDidLoad();
        vc().viewDidAppear();
    }

    ViewController& vc() { return run.vc(); }
    CallerUnits& units() { return run.units(); }
    CallerState& g() { return run.g(); }

    // `seconds` seconds pass; the timer fires at each.
    void tick(int seconds = 1) {
        for (int i = 0; i < seconds; ++i) {
            p.clock.advance(1);
            p.timer.fireAll();
        }
    }

    // Presses the button with that tag wherever it is on the screen, panels included. The tag
    // is a button's name (tag::startPause), never a bare number.
    void press(tag::ButtonTag tag) {
        Button* button = asButton(vc().rootView().viewWithTag(tag));
        if (!button) {
            ADD_FAILURE() << "no button " << tag << " on the screen";
            return;
        }
        vc().fcButtonAction(*button);
    }

    bool onScreen(int tag) { return vc().rootView().viewWithTag(tag) != nullptr; }

    std::string label(int tag) {
        Label* found = asLabel(vc().rootView().viewWithTag(tag));
        return found ? found->text : "<no label " + std::to_string(tag) + ">";
    }

    std::string image(int tag) {
        Button* found = asButton(vc().rootView().viewWithTag(tag));
        return found ? found->imageName : "<no button " + std::to_string(tag) + ">";
    }

    // The index among all requests of the latest poll sent.
    size_t latestPoll() const {
        const std::string suffix = "BankoGet.php";
        for (size_t i = p.http.exchanges.size(); i-- > 0;) {
            const std::string& url = p.http.exchanges[i].request.url;
            if (url.size() >= suffix.size() && url.compare(url.size() - suffix.size(), suffix.size(), suffix) == 0)
                return i;
        }
        ADD_FAILURE() << "no poll was sent";
        return 0;
    }

    // Answers request `index` with `body` and runs what the reply hands back.
    void answer(size_t index, const std::string& body) {
        p.http.respond(index, HttpResult::reply(200, body));
        p.mainQueue.drain();
    }

    // Answers the latest poll with `json`; earlier polls stay in flight.
    void answerLatestPoll(const std::string& json) { answer(latestPoll(), json); }

    FakePlatform& p;
    CallerRun run;
};

}  // namespace banko::test
