// Clearing the game server's records of this game number, and the fresh record that follows.
#include <string>

#include "caller/app/ViewController.h"
#include "caller/serverlink/RecordPost.h"

namespace banko {

void ViewController::deleteGameRecords(const std::string& table, const std::string& gameNo) {
    const bool gameRecord = table == "Banko";
    g.urlDelete = gameServerUrl(serverConfig, gameRecord ? "BankoDelete.php" : "BankoDeleteInfo.php");
    const FormFields fields = {{"secretWord", serverConfig.secretWord}, {"item3", gameNo}};
    // Already on the main queue: the follow-up reads the game state as it is when the reply comes.
    s.http.send(makeFormPost(g.urlDelete, fields), [this, gameRecord](const HttpResult& result) {
        switch (judgeRecordPost(result)) {
            case PostOutcome::Accepted:
                showServerLink(true);
                if (gameRecord) postGameRecord(g.strStatusText, "00", g.strGameNo, "Nyt spil", g.strPlayerMessage);
                break;
            case PostOutcome::Refused: showServerLink(false); break;
            case PostOutcome::NoReply: break;
        }
    });
}

}  // namespace banko
