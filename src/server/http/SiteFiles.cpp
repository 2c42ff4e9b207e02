// Serves the hall's fixed pages from the site directory.
#include "server/http/SiteFiles.h"

#include <array>
#include <fstream>
#include <sstream>
#include <string_view>

namespace banko::server {
namespace {

struct SitePage {
    std::string_view path;
    std::string_view file;
};

// Exact paths only; "/" and "/index.html" serve the same file.
constexpr std::array pages{
    SitePage{"/", "index.html"},
    SitePage{"/index.html", "index.html"},
    SitePage{"/Kuglesalen/Kuglesalen.html", "Kuglesalen.html"},
};

}  // namespace

SiteFiles::SiteFiles(std::string directory) : directory_(std::move(directory)) {}

std::optional<Reply> SiteFiles::page(const std::string& path) const {
    for (const auto& page : pages) {
        if (page.path != path) continue;
        // The file name comes from the table, never from the request path.
        std::ifstream in(directory_ + "/" + std::string(page.file), std::ios::binary);
        // A listed page whose file is missing answers 404 itself, instead of returning nothing for
        // the caller to route elsewhere.
        if (!in) return textReply(404, "page not found\n");
        std::ostringstream content;
        content << in.rdbuf();
        Reply reply;
        reply.contentType = "text/html; charset=utf-8";
        reply.body = content.str();
        // no-cache makes the browser revalidate, so an edited page shows up on the next load.
        reply.headers.emplace_back("Cache-Control", "no-cache");
        return reply;
    }
    // Any path not in the table gives nothing, leaving the caller to try its other routes.
    return std::nullopt;
}

}  // namespace banko::server
