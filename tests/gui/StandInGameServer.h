// A stand-in game server on 127.0.0.1 for the GUI tests: records every post and answers as
// the real one does when all goes well ("1" to record posts, "[]" to the poll), as the callers'
// protocol table says.
#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QTcpServer>

#include <map>
#include <string>
#include <vector>

namespace banko::test {

struct RecordedPost {
    std::string endpoint;                       // the file name, e.g. "BankoWrite.php" (else the whole path)
    std::string body;                           // as it came
    std::map<std::string, std::string> fields;  // decoded form fields

    std::string field(const std::string& name) const {
        auto it = fields.find(name);
        return it == fields.end() ? std::string() : it->second;
    }
};

class StandInGameServer : public QObject {
public:
    StandInGameServer();
    ~StandInGameServer() override;
    // The base address to hand to the caller, e.g. "http://127.0.0.1:40123".
    QString baseUrl() const;

    const std::vector<RecordedPost>& posts() const { return recorded; }
    // Posts to `endpoint` from index `from` on.
    std::vector<RecordedPost> postsTo(const std::string& endpoint, size_t from = 0) const;

private:
    void serve(QTcpSocket* socket);

    QTcpServer listener;
    QHash<QTcpSocket*, QByteArray> pending;
    std::vector<RecordedPost> recorded;
};

}  // namespace banko::test
