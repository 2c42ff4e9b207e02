// A tiny HTTP/1.1 responder: one request per connection, read to its Content-Length.
#include "StandInGameServer.h"

#include <QTcpSocket>

#include <optional>

#include "form/FormCodec.h"
#include "protocol/Endpoints.h"

namespace banko::test {

StandInGameServer::StandInGameServer() {
    // Port 0 lets the system pick a free port; baseUrl reads it back from serverPort.
    listener.listen(QHostAddress::LocalHost, 0);
    connect(&listener, &QTcpServer::newConnection, this, [this] {
        // One newConnection signal may stand for several connections, so all waiting ones are
        // taken.
        while (QTcpSocket* socket = listener.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
            connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                // A closed connection's partial request is dropped, and the socket is deleted
                // later because it is still inside its own signal.
                pending.remove(socket);
                socket->deleteLater();
            });
        }
    });
}

// The sockets die with the listener, after `pending`; their handlers must not run then.
StandInGameServer::~StandInGameServer() {
    for (QTcpSocket* socket : listener.findChildren<QTcpSocket*>()) socket->disconnect(this);
}

QString StandInGameServer::baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(listener.serverPort()); }

std::vector<RecordedPost> StandInGameServer::postsTo(const std::string& endpoint, size_t from) const {
    std::vector<RecordedPost> found;
    for (size_t i = from; i < recorded.size(); ++i) {
        if (recorded[i].endpoint == endpoint) found.push_back(recorded[i]);
    }
    return found;
}

void StandInGameServer::serve(QTcpSocket* socket) {
    // The buffer grows across readyRead calls, since a request may arrive in several pieces.
    QByteArray& buffer = pending[socket];
    buffer += socket->readAll();
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0) return;

    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    qsizetype length = 0;
    for (const QByteArray& line : lines) {
        const qsizetype colon = line.indexOf(':');
        // Header names compare case-insensitively; without a Content-Length the body counts as
        // empty.
        if (colon > 0 && line.left(colon).trimmed().toLower() == "content-length") {
            length = line.mid(colon + 1).trimmed().toLongLong();
        }
    }
    // Example: headers ending at index 100 with a length of 12 need 100 + 4 + 12 = 116 bytes
    // before the request is handled.
    if (buffer.size() < headerEnd + 4 + length) return;  // the body is still on its way

    RecordedPost post;
    const std::string path = requestLine.value(1).toStdString();
    const std::optional<protocol::Endpoint> endpoint = protocol::endpointAt(path);
    // A path that no endpoint matches is recorded whole.
    post.endpoint = endpoint ? std::string(protocol::specOf(*endpoint).file) : path;
    post.body = buffer.mid(headerEnd + 4, length).toStdString();
    for (const auto& [name, value] : parseFormBody(post.body)) post.fields[name] = value;
    recorded.push_back(post);
    // The request is complete, so its buffer is dropped; the socket is closed after the reply.
    pending.remove(socket);

    const bool recordsAsked = endpoint && protocol::specOf(*endpoint).reply == protocol::ReplyMeaning::playerRecords;
    // The poll for player records gets an empty JSON list, and every other endpoint gets "1".
    const QByteArray reply = recordsAsked ? QByteArray("[]") : QByteArray("1");
    socket->write(
        "HTTP/1.1 200 OK\r\nContent-Type: text/plain; charset=utf-8\r\nConnection: close\r\nContent-Length: " +
        QByteArray::number(reply.size()) + "\r\n\r\n" + reply);
    socket->disconnectFromHost();
}

}  // namespace banko::test
