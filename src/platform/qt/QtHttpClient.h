// The HTTP client on Qt's network access manager.
#pragma once

#include <QNetworkAccessManager>

#include "platform/Http.h"

namespace banko {

// Sends requests with QNetworkAccessManager. TLS checks the peer against the system's trust
// store and is never relaxed. The timeout is a transfer timeout: the request fails when no
// data moves for `timeoutSeconds`. Redirects are followed unless they go from https to http.
//
// The outcome:
// - a network-level failure (refused, unreachable, timeout, TLS, connection dropped) is an
//   error, with whatever body bytes had arrived, or no body when none had;
// - any HTTP reply, 4xx and 5xx included, is its status and its body. The body is present
//   whenever a reply arrived, even when it is empty: an absent body means there was no
//   reply to read one from.
//
// When a request has a body and no Content-Type header, it goes as a form post
// (application/x-www-form-urlencoded), which is what the game server reads.
//
// Each completion runs exactly once, on the thread that made this client (the main thread),
// from its event loop, never inside `send`. `send` may be called from any thread.
// Completions still pending when the client is destroyed are dropped.
class QtHttpClient : public HttpClient {
public:
    QtHttpClient();
    ~QtHttpClient() override;
    void send(HttpRequest request, HttpCompletion completion) override;

private:
    void start(const HttpRequest& request, HttpCompletion completion);

    QNetworkAccessManager manager_;
};

}  // namespace banko
