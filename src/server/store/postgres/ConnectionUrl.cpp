// Connection URLs: which ones the layer takes, and how they appear in messages.
#include "server/store/postgres/ConnectionUrl.h"

#include <algorithm>
#include <cctype>

namespace banko::server::postgres {

namespace {

constexpr std::string_view kHidden = "***";

bool holdsPassword(std::string_view name) {
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower.find("password") != std::string::npos;
}

// name=value&name=value, with the values of password-like names hidden.
std::string redactedQuery(std::string_view query) {
    std::string out;
    while (true) {
        std::size_t end = query.find('&');
        std::string_view pair = query.substr(0, end);
        std::size_t equals = pair.find('=');
        if (equals != std::string_view::npos && holdsPassword(pair.substr(0, equals))) {
            out.append(pair.substr(0, equals + 1)).append(kHidden);
        } else {
            out.append(pair);
        }
        if (end == std::string_view::npos) return out;
        out.push_back('&');
        query.remove_prefix(end + 1);
    }
}

}  // namespace

bool isPostgresUrl(std::string_view text) {
    return text.starts_with("postgresql://") || text.starts_with("postgres://");
}

std::string redactedUrl(std::string_view url) {
    if (!isPostgresUrl(url)) return std::string(kHidden);
    std::size_t authority = url.find("://") + 3;
    std::string out(url.substr(0, authority));
    // The last '@' anywhere ends the user part, so a password holding a raw '/', '?' or '@' is
    // hidden whole, even where libpq would read the URL differently; hiding too much is harmless.
    std::size_t at = url.rfind('@');
    std::size_t rest = authority;
    if (at != std::string_view::npos && at >= authority) {
        std::string_view userInfo = url.substr(authority, at - authority);
        std::size_t colon = userInfo.find(':');
        out.append(userInfo.substr(0, colon));
        if (colon != std::string_view::npos) out.append(":").append(kHidden);
        out.push_back('@');
        rest = at + 1;
    }
    std::size_t queryStart = url.find('?', rest);
    out.append(url.substr(rest, queryStart - rest));
    if (queryStart != std::string_view::npos) out.append("?").append(redactedQuery(url.substr(queryStart + 1)));
    return out;
}

}  // namespace banko::server::postgres
