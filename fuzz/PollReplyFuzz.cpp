// Feeds arbitrary bytes to the caller as the game server's poll reply, and checks that the
// reply can only ever change what a reply may change.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "caller/app/ViewController.h"
#include "form/FormCodec.h"
#include "platform/fake/Fakes.h"

namespace {

using namespace banko;

void require(bool holds) {
    if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string reply(reinterpret_cast<const char*>(data), size);

    FakePlatform p;
    ViewController vc(p.services(), ServerConfig{"https://game.test", "https://site.test", "83kwzt5hn6"});
    vc.units().mainScreen.screenMetrics();
    vc.units().mainScreen.buildMainScreen();
    GameState& g = vc.state();
    g.strGameNo = "123456";
    g.strLastNumber = "17";
    g.strStatusText = "Spil i gang";
    g.boolRunning = true;
    Button& indicator = *asButton(vc.rootView().viewWithTag(111));
    indicator.imageName = "untouched";  // neither outcome writes this

    // Read as the caller reads a poll's reply: the server link finds the shouts, the calling stops for them.
    vc.units().calling.stopForShouts(vc.units().messagePoll.readPlayerMessages(reply));
    p.mainQueue.drain();

    // An unreadable reply writes exactly one log line, with no line end, and shows "wi-fi-off";
    // a readable one writes nothing and leaves the indicator.
    require(p.log.lines.size() <= 1);
    if (p.log.lines.empty()) {
        require(indicator.imageName == "untouched");
    } else {
        require(indicator.imageName == "wi-fi-off");
        require(p.log.lines[0].find('\n') == std::string::npos);
        require(p.http.exchanges.empty());
    }
    // Every shout posts one update whose fields stay in place, whatever the player wrote.
    for (const auto& exchange : p.http.exchanges) {
        const FormFields fields = parseFormBody(exchange.request.body);
        require(fields.size() == 5);
        require(fields[0].first == "secretWord" && fields[0].second == "83kwzt5hn6");
        require(fields[3].first == "item3" && fields[3].second == "123456");
        require(fields[1].second == g.strStatusText);
    }
    require(p.http.exchanges.empty() == g.boolRunning);

    // The form encoding must give back every byte string it is given.
    require(formDecode(formEncode(reply)) == reply);
    return 0;
}
