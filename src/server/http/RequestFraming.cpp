// The rules that frame requests on a connection, as pure functions.
#include "server/http/RequestFraming.h"

#include "server/guard/ClientAddress.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace banko::server::framing {
namespace {

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // The comparison is ASCII case-insensitive; the casts to unsigned char keep tolower
               // defined for bytes above 127.
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Trims only spaces and tabs, the whitespace that HTTP allows around list elements.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

}  // namespace

// The first request gets ioTimeout (10 s), later ones keepAliveIdle (5 s).
std::chrono::seconds readTimeout(unsigned served) { return served == 0 ? ioTimeout : keepAliveIdle; }

bool keepsAlive(bool clientAsks, unsigned served, bool stopping) {
    // served counts from 1, so with a limit of 1000, request 999 still keeps the connection alive
    // and request 1000 closes it.
    return clientAsks && served < maxRequestsPerConnection && !stopping;
}

int transferEncodingRefusal(unsigned version, std::span<const std::string_view> fieldValues) {
    if (fieldValues.empty()) return 0;
    std::vector<std::string_view> codings;
    for (std::string_view value : fieldValues) {
        // Each field value is split at commas, parameters after ';' are dropped and the rest is
        // trimmed. For example, "gzip, chunked;x=1" gives gzip and chunked. Empty elements, as in
        // "gzip,,chunked", are skipped.
        while (!value.empty()) {
            auto comma = value.find(',');
            std::string_view coding = value.substr(0, comma);
            value = comma == std::string_view::npos ? std::string_view{} : value.substr(comma + 1);
            coding = trimmed(coding.substr(0, coding.find(';')));
            if (!coding.empty()) codings.push_back(coding);
        }
    }
    auto chunked = [](std::string_view coding) { return equalsIgnoringCase(coding, "chunked"); };
    // HTTP/1.0 with any Transfer-Encoding, values that hold only commas or spaces, or chunked
    // anywhere but last all give 400.
    if (version < 11 || codings.empty() || !chunked(codings.back())) return 400;
    // "chunked, chunked" gives 400: chunked may appear only once.
    if (std::count_if(codings.begin(), codings.end(), chunked) > 1) return 400;
    // "chunked" alone gives 0; "gzip, chunked" gives 501.
    return codings.size() == 1 ? 0 : 501;
}

Reply transferEncodingReply(int refusal) {
    return textReply(refusal, refusal == 501 ? "transfer coding not supported\n" : "bad Transfer-Encoding\n");
}

Reply readFailureReply(ReadFailure failure) {
    switch (failure) {
        case ReadFailure::bodyTooLarge: return textReply(413, "request body over 16 KiB\n");
        case ReadFailure::headerTooLarge: return textReply(431, "request header too large\n");
        case ReadFailure::lineTooLong: return textReply(400, "request line, chunk header or trailer too long\n");
        case ReadFailure::malformed: return textReply(400, "malformed request\n");
    }
    // Reached only for a value outside the enum's four cases.
    return textReply(400, "malformed request\n");
}

Target splitTarget(std::string_view target) {
    // Parts at the first '?': "/a?b?c" gives the path "/a" and the query "b?c". Without a '?' the
    // query is empty.
    const auto question = target.find('?');
    if (question == std::string_view::npos) return {std::string(target), {}};
    return {std::string(target.substr(0, question)), std::string(target.substr(question + 1))};
}

std::string requestClient(const std::string& peer, bool fromTrustedProxy, std::optional<std::string_view> realIp) {
    // X-Real-IP counts only from a trusted proxy and only when it canonicalizes; a missing or
    // non-literal header falls back to the peer.
    if (fromTrustedProxy && realIp)
        if (auto address = canonicalAddress(*realIp)) return std::move(*address);
    return peer;
}

}  // namespace banko::server::framing
