// The HTTP client on the browser's fetch.
#pragma once

#include <map>

#include "platform/Http.h"

namespace banko {

// Sends each request with fetch to the page's own origin, with its method, headers and body
// bytes as they are, from a worker of the page so that the page's main thread stays free; a
// request for another origin fails without being sent. The timeout is a
// transfer timeout, as the desktop client's: the request fails when no data moves for
// `timeoutSeconds`.
//
// The outcome, as the desktop client gives it:
// - a network-level failure (refused, unreachable, offline, timeout) is an error, with
//   whatever body bytes had arrived, or no body when none had;
// - any HTTP reply, 4xx and 5xx included, is its status and its body, present even when empty.
//
// Each completion runs exactly once, on the main thread, from a later task of the page, never
// inside `send`. Lives as long as the page.
class FetchHttpClient : public HttpClient {
public:
    void send(HttpRequest request, HttpCompletion completion) override;

    // The page's outcome of request `id`: runs its completion once; an unknown id does nothing.
    void complete(int id, const HttpResult& result);

private:
    std::map<int, HttpCompletion> pending;
    int nextId = 1;
};

}  // namespace banko
