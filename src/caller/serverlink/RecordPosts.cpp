// The game-record write and update, the server indicator, and the stop for a player's shout.
#include <string>

#include "caller/app/ViewController.h"
#include "caller/serverlink/RecordPost.h"

namespace banko {

namespace {

// The completion of a write or an update: only the indicator shows how it went. The HTTP
// client already calls it on the main queue. The controller lives for the whole run.
HttpCompletion indicatorCompletion(ViewController& vc) {
    return [&vc](const HttpResult& result) {
        switch (judgeRecordPost(result)) {
            case PostOutcome::Accepted: vc.showServerLink(true); break;
            case PostOutcome::Refused: vc.showServerLink(false); break;
            case PostOutcome::NoReply: break;
        }
    };
}

}  // namespace

void ViewController::postGameRecord(const std::string& item1, const std::string& item2, const std::string& item3,
                                    const std::string& item4, const std::string& item5) {
    const FormFields fields = {{"secretWord", serverConfig.secretWord},
                               {"item1", item1},
                               {"item2", item2},
                               {"item3", item3},
                               {"item4", item4},
                               {"item5", item5}};
    s.http.send(makeFormPost(gameServerUrl(serverConfig, "BankoWrite.php"), fields), indicatorCompletion(*this));
}

void ViewController::postGameUpdate(const std::string& item1, const std::string& item2, const std::string& item3,
                                    const std::string& item4) {
    const FormFields fields = {
        {"secretWord", serverConfig.secretWord}, {"item1", item1}, {"item2", item2}, {"item3", item3}, {"item4", item4}};
    s.http.send(makeFormPost(gameServerUrl(serverConfig, "BankoUpdate.php"), fields), indicatorCompletion(*this));
}

void ViewController::showServerLink(bool ok) {
    if (Button* indicator = findButton(111)) indicator->imageName = ok ? "wi-fi-on" : "wi-fi-off";
}

void ViewController::stopForShout() {
    // Only the first shout of a running game writes the texts; later ones repeat the update.
    if (g.boolRunning) {
        const std::string shout = "!!BANKO!! til " + g.strServerMessage;
        g.strStatusText = shout;
        g.strInfoText = shout;
    }
    g.boolRunning = false;
    postGameUpdate(g.strStatusText, g.strLastNumber, g.strGameNo, g.strPlayerMessage);
}

}  // namespace banko
