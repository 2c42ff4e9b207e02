// Requests handed to the page's fetch, and their outcomes handed back.
#include "platform/web/FetchHttpClient.h"

#include <emscripten.h>

#include <nlohmann/json.hpp>
#include <string>
#include <utility>

#include "platform/web/JsText.h"

namespace banko {

namespace {

EM_JS(void, bankoFetch,
      (FetchHttpClient * client, int id, const char* url, const char* method, const char* headers,
       const unsigned char* body, int bodyLength, double timeoutMs),
      {
          Module.platform.http.send(client, id, UTF8ToString(url), UTF8ToString(method),
                                    JSON.parse(UTF8ToString(headers)), HEAPU8.slice(body, body + bodyLength),
                                    timeoutMs);
      });

}  // namespace

void FetchHttpClient::send(HttpRequest request, HttpCompletion completion) {
    const int id = nextId++;
    pending.emplace(id, std::move(completion));
    nlohmann::json headers = nlohmann::json::array();
    for (const auto& [name, value] : request.headers) headers.push_back({name, value});
    bankoFetch(this, id, request.url.c_str(), request.method.c_str(),
               headers.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).c_str(),
               reinterpret_cast<const unsigned char*>(request.body.data()), static_cast<int>(request.body.size()),
               request.timeoutSeconds * 1000.0);
}

void FetchHttpClient::complete(int id, const HttpResult& result) {
    const auto it = pending.find(id);
    if (it == pending.end()) return;
    HttpCompletion completion = std::move(it->second);
    pending.erase(it);
    if (completion) completion(result);
}

}  // namespace banko

// The page's bridge: `error` (the page's text, or null for a reply) is taken over; `body` is the
// page's and only read. `hasBody` tells an absent body from an empty one.
extern "C" EMSCRIPTEN_KEEPALIVE void bankoHttpDone(banko::FetchHttpClient* client, int id, int status, char* error,
                                                   const unsigned char* body, int length, int hasBody) {
    std::optional<std::string> bytes;
    if (hasBody) bytes = std::string(reinterpret_cast<const char*>(body), static_cast<size_t>(length));
    const std::optional<std::string> why = banko::takeJsText(error);
    client->complete(id, why ? banko::HttpResult::failure(*why, std::move(bytes))
                             : banko::HttpResult::reply(status, std::move(bytes)));
}
