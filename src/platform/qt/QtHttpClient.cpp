// The HTTP client on Qt's network access manager.
#include "platform/qt/QtHttpClient.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThread>
#include <QUrl>
#include <cmath>
#include <memory>

namespace banko {
namespace {

std::optional<std::string> bytesOf(const QByteArray& data) {
    if (data.isEmpty()) return std::nullopt;
    return data.toStdString();
}

// Errors below 200 are the network's and the proxy's; from 200 on Qt reports an HTTP status
// it did not like, which for us is still a reply.
bool isTransportError(QNetworkReply::NetworkError error) {
    return error != QNetworkReply::NoError && static_cast<int>(error) < 200;
}

HttpResult resultOf(QNetworkReply& reply, const QByteArray& data) {
    const QNetworkReply::NetworkError error = reply.error();
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (isTransportError(error)) {
        // We never abort a reply ourselves while a completion is pending, so a cancel is
        // the transfer timeout.
        std::string why =
            error == QNetworkReply::OperationCanceledError ? "timed out" : reply.errorString().toStdString();
        return HttpResult::failure(std::move(why), bytesOf(data));
    }
    if (!status.isValid()) {
        return HttpResult::failure(
            error == QNetworkReply::NoError ? "no HTTP reply" : reply.errorString().toStdString(), bytesOf(data));
    }
    return HttpResult::reply(status.toInt(), data.toStdString());
}

}  // namespace

QtHttpClient::QtHttpClient() { manager_.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy); }

QtHttpClient::~QtHttpClient() {
    // Replies are the manager's children; stop them from calling back into a dying client.
    for (QNetworkReply* reply : manager_.findChildren<QNetworkReply*>()) {
        reply->disconnect();
        reply->abort();
    }
}

void QtHttpClient::send(HttpRequest request, HttpCompletion completion) {
    // Always go through the event loop: the completion must never run inside `send`, and a
    // request from another thread must be started on the manager's own thread.
    QMetaObject::invokeMethod(
        &manager_,
        [this, request = std::move(request), completion = std::move(completion)]() mutable {
            start(request, std::move(completion));
        },
        Qt::QueuedConnection);
}

void QtHttpClient::start(const HttpRequest& request, HttpCompletion completion) {
    const QUrl url(QString::fromStdString(request.url), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != "http" && scheme != "https")) {
        completion(HttpResult::failure("unsupported URL: " + request.url));
        return;
    }

    QNetworkRequest qRequest(url);
    // The protocol's own caching rules: Qt's default, network first.
    qRequest.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferNetwork);
    const double ms = std::max(1.0, std::round(request.timeoutSeconds * 1000.0));
    qRequest.setTransferTimeout(static_cast<int>(std::min(ms, 2147483647.0)));
    bool hasContentType = false;
    for (const auto& [name, value] : request.headers) {
        const QByteArray key = QByteArray::fromStdString(name);
        hasContentType = hasContentType || key.compare("content-type", Qt::CaseInsensitive) == 0;
        qRequest.setRawHeader(key, QByteArray::fromStdString(value));
    }
    if (!request.body.empty() && !hasContentType) {
        qRequest.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    }

    const QByteArray method = QByteArray::fromStdString(request.method);
    // Without a body, send none at all rather than an empty one with a Content-Length.
    QNetworkReply* reply = request.body.empty()
                               ? manager_.sendCustomRequest(qRequest, method)
                               : manager_.sendCustomRequest(qRequest, method, QByteArray::fromStdString(request.body));
    // Collect the body as it comes: a reply that times out is closed, and what had
    // arrived could no longer be read from it.
    auto received = std::make_shared<QByteArray>();
    QObject::connect(reply, &QNetworkReply::readyRead, &manager_,
                     [reply, received] { received->append(reply->readAll()); });
    // `finished` comes once per reply, on this thread; the reply then goes.
    QObject::connect(reply, &QNetworkReply::finished, &manager_,
                     [reply, received, completion = std::move(completion)]() {
                         reply->deleteLater();
                         if (reply->isOpen()) received->append(reply->readAll());
                         completion(resultOf(*reply, *received));
                     });
}

}  // namespace banko
