// The poll for the players' records, and the reading of its JSON reply.
#include <nlohmann/json.hpp>

#include <string>

#include "caller/app/ViewController.h"
#include "caller/serverlink/RecordPost.h"

namespace banko {

namespace {

// The text of a key when it is present and a JSON string.
const std::string* stringField(const nlohmann::json& record, const char* key) {
    const auto it = record.find(key);
    if (it == record.end() || !it->is_string()) return nullptr;
    return it->get_ptr<const std::string*>();
}

}  // namespace

void ViewController::requestPlayerMessages() {
    const FormFields fields = {{"item1", g.strGameNo}};
    s.http.send(makeFormPost(gameServerUrl(serverConfig, "BankoGet.php"), fields), [this](const HttpResult& result) {
        if (result.error) {
            s.log.line("Failed to download data");
            return;
        }
        if (!result.body) return;
        readPlayerMessages(*result.body);
    });
}

void ViewController::readPlayerMessages(const std::string& reply) {
    nlohmann::json document;
    try {
        // The parser also refuses text that is not UTF-8, and numbers beyond range.
        document = nlohmann::json::parse(reply);
    } catch (const nlohmann::json::exception& e) {
        s.log.line(e.what());
        showServerLink(false);
        return;
    }
    if (!document.is_array()) {
        s.log.line("Reply of BankoGet.php is not a JSON array");
        showServerLink(false);
        return;
    }
    for (const nlohmann::json& record : document) {
        if (!record.is_object()) continue;
        if (!stringField(record, "ID") || !stringField(record, "GameNO")) continue;
        const std::string* status = stringField(record, "Info1");
        const std::string* message = stringField(record, "Info2");
        if (!status || !message) continue;
        g.strServerStatus = *status;
        g.strServerMessage = *message;
        if (g.strServerStatus == "!!BANKO!!") stopForShout();
    }
}

}  // namespace banko
