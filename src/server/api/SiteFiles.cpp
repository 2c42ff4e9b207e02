// Serves the hall's fixed pages and the players' pages' scripts and styles from the site directory.
#include "server/api/SiteFiles.h"

#include <array>
#include <fstream>
#include <sstream>
#include <string_view>

namespace banko::server {
namespace {

constexpr std::string_view htmlType = "text/html; charset=utf-8";
// The players' pages load nothing from elsewhere and run no inline code; the browser holds
// them to that.
constexpr std::string_view ownPagesPolicy =
    "default-src 'self'; base-uri 'none'; form-action 'self'; frame-ancestors 'none'; object-src 'none'";

struct SitePage {
    std::string_view path;
    std::string_view file;
    bool ownPage;       // one of ours, held to ownPagesPolicy; the hall's own page may differ
    bool hallLanguage;  // in the hall's language (the big screen), not each phone's
};

constexpr std::array pages{
    SitePage{"/", "index.html", true, false},
    SitePage{"/index.html", "index.html", true, false},
    SitePage{"/tv", "tv.html", true, true},
    SitePage{"/Kuglesalen/Kuglesalen.html", "Kuglesalen.html", false, false},
};

// The value of the lang attribute of the page's <html> tag set to `code`; a page without one
// (a hall's own) is left as it is.
void setPageLanguage(std::string& page, std::string_view code) {
    const std::size_t tag = page.find("<html");
    const std::size_t tagEnd = page.find('>', tag);
    if (tag == std::string::npos || tagEnd == std::string::npos) return;
    const std::size_t attribute = page.find(" lang=\"", tag);
    if (attribute == std::string::npos || attribute > tagEnd) return;
    const std::size_t value = attribute + 7;
    const std::size_t valueEnd = page.find('"', value);
    if (valueEnd == std::string::npos || valueEnd > tagEnd) return;
    page.replace(value, valueEnd - value, code);
}

struct AssetType {
    std::string_view ending;
    std::string_view contentType;
};

// Browsers run a module script only when it comes as JavaScript.
constexpr std::array assetTypes{
    AssetType{".js", "text/javascript; charset=utf-8"},
    AssetType{".css", "text/css; charset=utf-8"},
    AssetType{".svg", "image/svg+xml"},
};

constexpr std::string_view assetPrefix = "/assets/";

// The content type of an asset name that keeps to the pattern, else nothing.
std::optional<std::string_view> assetType(std::string_view name) {
    for (const auto& type : assetTypes) {
        if (!name.ends_with(type.ending)) continue;
        std::string_view stem = name.substr(0, name.size() - type.ending.size());
        if (stem.empty() || stem.size() > 64 || stem.front() == '-') return std::nullopt;
        if (stem.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789-") != std::string_view::npos) return std::nullopt;
        return type.contentType;
    }
    return std::nullopt;
}

std::optional<Reply> fileReply(const std::string& file, std::string_view contentType) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream content;
    content << in.rdbuf();
    Reply reply;
    reply.contentType = std::string(contentType);
    reply.body = content.str();
    reply.headers.emplace_back("Cache-Control", "no-cache");
    reply.headers.emplace_back("X-Content-Type-Options", "nosniff");
    return reply;
}

}  // namespace

SiteFiles::SiteFiles(std::string directory, HallLanguage language)
    : directory_(std::move(directory)), language_(language) {}

std::optional<Reply> SiteFiles::page(const std::string& path) const {
    for (const auto& page : pages) {
        if (page.path != path) continue;
        auto reply = fileReply(directory_ + "/" + std::string(page.file), htmlType);
        if (!reply) return textReply(404, "page not found\n");
        if (page.hallLanguage) setPageLanguage(reply->body, hallLanguageCode(language_));
        if (page.ownPage) reply->headers.emplace_back("Content-Security-Policy", std::string(ownPagesPolicy));
        return reply;
    }
    if (!path.starts_with(assetPrefix)) return std::nullopt;
    const std::string_view name = std::string_view(path).substr(assetPrefix.size());
    auto type = assetType(name);
    if (!type) return std::nullopt;
    auto reply = fileReply(directory_ + "/assets/" + std::string(name), *type);
    if (!reply) return textReply(404, "not found\n");
    return reply;
}

}  // namespace banko::server
