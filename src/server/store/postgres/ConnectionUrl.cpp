// Connection URLs: which ones the layer takes, and how they appear in messages.
#include "server/store/postgres/ConnectionUrl.h"

#include <algorithm>
#include <cctype>
#include <vector>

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

// %XX sequences decoded; anything else, a broken sequence included, as it stands.
std::string percentDecoded(std::string_view text) {
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0) {
            out.push_back(static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2])));
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

// The secrets of a postgresql:// URL as written: the user part's password (up to the last '@',
// as redactedUrl reads it) and the values of password-like parameters.
std::vector<std::string> secretsOf(std::string_view url) {
    std::vector<std::string> secrets;
    std::size_t authority = url.find("://") + 3;
    std::size_t at = url.rfind('@');
    if (at != std::string_view::npos && at >= authority) {
        std::string_view userInfo = url.substr(authority, at - authority);
        if (std::size_t colon = userInfo.find(':'); colon != std::string_view::npos)
            secrets.emplace_back(userInfo.substr(colon + 1));
    }
    std::size_t queryStart = url.find('?', at == std::string_view::npos ? authority : at);
    for (std::string_view query = queryStart == std::string_view::npos ? "" : url.substr(queryStart + 1); !query.empty();) {
        std::size_t end = query.find('&');
        std::string_view pair = query.substr(0, end);
        std::size_t equals = pair.find('=');
        if (equals != std::string_view::npos && holdsPassword(pair.substr(0, equals)))
            secrets.emplace_back(pair.substr(equals + 1));
        query = end == std::string_view::npos ? "" : query.substr(end + 1);
    }
    return secrets;
}

void replaceAll(std::string& text, std::string_view what, std::string_view with) {
    if (what.empty()) return;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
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

std::string redactedMessage(std::string_view message, std::string_view url) {
    const bool isUrl = isPostgresUrl(url);
    if (isUrl && redactedUrl(url) == url) return std::string(message);
    std::string out(message);
    const std::string decodedUrl = percentDecoded(url);
    for (std::size_t open = out.find('"'); open != std::string::npos; open = out.find('"', open + 1)) {
        std::size_t close = out.find('"', open + 1);
        if (close == std::string::npos) break;
        std::string_view quoted = std::string_view(out).substr(open + 1, close - open - 1);
        const bool fromUrl = url.find(quoted) != std::string_view::npos || decodedUrl.find(quoted) != std::string::npos;
        if (!quoted.empty() && (!isUrl || fromUrl)) {
            out.replace(open + 1, quoted.size(), kHidden);
            close = open + 1 + kHidden.size();
        }
        open = close;
    }
    if (!isUrl) return out;
    std::vector<std::string> secrets = secretsOf(url);
    for (std::size_t i = 0, written = secrets.size(); i < written; ++i) secrets.push_back(percentDecoded(secrets[i]));
    // Longest first, so that no part of a longer secret is left beside a hidden shorter one.
    std::sort(secrets.begin(), secrets.end(), [](const auto& a, const auto& b) { return a.size() > b.size(); });
    for (const std::string& secret : secrets) replaceAll(out, secret, kHidden);
    return out;
}

}  // namespace banko::server::postgres
