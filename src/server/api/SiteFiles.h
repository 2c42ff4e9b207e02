// Serves the hall's fixed pages and the players' pages' scripts and styles from the site directory.
#pragma once

#include "server/game/ClaimVerdict.h"
#include "server/http/HttpTypes.h"

#include <optional>
#include <string>

namespace banko::server {

// The pages are a fixed list; an asset is "/assets/NAME" where NAME is lower-case letters, digits
// and '-' with a .js, .css or .svg ending. A request path is matched against these and never
// joined to the directory otherwise, so no request can reach another file.
class SiteFiles {
public:
    // `language`: the hall's (--lang), which the big screen speaks unless its address says
    // otherwise: the server puts it in the page's <html lang="..."> as it serves it.
    explicit SiteFiles(std::string directory, HallLanguage language = HallLanguage::danish);

    // The file for path, nothing when path is not one of the site's. The file is read on every
    // request, so a hall can swap a page without a restart.
    std::optional<Reply> page(const std::string& path) const;

private:
    std::string directory_;
    HallLanguage language_;
};

}  // namespace banko::server
