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
// The browser caller likewise; it also compiles its WebAssembly, which needs its own word.
constexpr std::string_view callerPagePolicy =
    "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; base-uri 'none'; form-action 'self'; "
    "frame-ancestors 'none'; object-src 'none'";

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

// The browser caller's files: its scripts, styles, artwork and icons, its WebAssembly (which
// browsers compile as it streams in only with this type) and its manifest.
constexpr std::array callerTypes{
    AssetType{".js", "text/javascript; charset=utf-8"},
    AssetType{".css", "text/css; charset=utf-8"},
    AssetType{".svg", "image/svg+xml"},
    AssetType{".png", "image/png"},
    AssetType{".wasm", "application/wasm"},
    AssetType{".webmanifest", "application/manifest+json"},
};

constexpr std::string_view assetPrefix = "/assets/";
constexpr std::string_view callerPage = "/caller/";
constexpr std::string_view callerArtwork = "artwork/";
constexpr std::string_view assetLetters = "abcdefghijklmnopqrstuvwxyz0123456789-";
constexpr std::string_view callerLetters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_";

// The content type of a file name that keeps to the pattern (a stem of `letters`, not starting
// with '-', and one of the endings), else nothing.
template <std::size_t N>
std::optional<std::string_view> fileType(std::string_view name, const std::array<AssetType, N>& types,
                                         std::string_view letters) {
    for (const auto& type : types) {
        if (!name.ends_with(type.ending)) continue;
        std::string_view stem = name.substr(0, name.size() - type.ending.size());
        if (stem.empty() || stem.size() > 64 || stem.front() == '-') return std::nullopt;
        if (stem.find_first_not_of(letters) != std::string_view::npos) return std::nullopt;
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

SiteFiles::SiteFiles(std::string directory, HallLanguage language, std::string cardDocument)
    : directory_(std::move(directory)), language_(language), cardDocument_(std::move(cardDocument)) {}

std::optional<Reply> SiteFiles::page(const std::string& path) const {
    if (path.starts_with(callerPage) || path == callerPage.substr(0, callerPage.size() - 1)) return callerFile(path);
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
    auto type = fileType(name, assetTypes, assetLetters);
    if (!type) return std::nullopt;
    auto reply = fileReply(directory_ + "/assets/" + std::string(name), *type);
    if (!reply) return textReply(404, "not found\n");
    return reply;
}

std::optional<Reply> SiteFiles::callerFile(const std::string& path) const {
    if (path + "/" == callerPage) {
        // The page's own addresses are relative to its folder.
        Reply moved = textReply(301, "the caller is at /caller/\n");
        moved.headers.emplace_back("Location", std::string(callerPage));
        return moved;
    }
    const std::string folder = directory_ + "/caller/";
    if (path == callerPage) {
        auto reply = fileReply(folder + "index.html", htmlType);
        if (!reply) return textReply(404, "this server has no browser caller\n");
        reply->headers.emplace_back("Content-Security-Policy", std::string(callerPagePolicy));
        return reply;
    }
    std::string_view name = std::string_view(path).substr(callerPage.size());
    const bool artwork = name.starts_with(callerArtwork);
    if (artwork) name.remove_prefix(callerArtwork.size());
    auto type = fileType(name, callerTypes, callerLetters);
    if (!type) return std::nullopt;
    auto reply = fileReply(folder + (artwork ? std::string(callerArtwork) : std::string()) + std::string(name), *type);
    if (!reply) return textReply(404, "not found\n");
    return reply;
}

Reply SiteFiles::cardDocument() const {
    auto reply = cardDocument_.empty() ? std::nullopt : fileReply(cardDocument_, "application/pdf");
    if (!reply) return textReply(404, "this server has no card document\n");
    // Never kept by a browser or a proxy: it holds every card's check code.
    for (auto& [name, value] : reply->headers) {
        if (name == "Cache-Control") value = "no-store";
    }
    reply->headers.emplace_back("Content-Disposition", "inline; filename=\"Bankoplader.pdf\"");
    return *reply;
}

}  // namespace banko::server
