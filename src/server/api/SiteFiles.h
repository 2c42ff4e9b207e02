// Serves the hall's fixed pages and the players' pages' scripts and styles from the site directory.
#pragma once

#include "server/game/ClaimVerdict.h"
#include "server/http/HttpTypes.h"

#include <optional>
#include <string>

namespace banko::server {

// The pages are a fixed list; an asset is "/assets/NAME" where NAME is lower-case letters, digits
// and '-' with a .js, .css or .svg ending. The browser caller is the folder caller/: its page at
// "/caller/" ("/caller" sends there), and "/caller/NAME" or "/caller/artwork/NAME" where NAME is
// letters, digits, '_' and '-' with one of the caller's endings (.js .css .svg .png .wasm
// .webmanifest). A request path is matched against these and never joined to the directory
// otherwise, so no request can reach another file.
class SiteFiles {
public:
    // `language`: the hall's (--lang), which the big screen speaks unless its address says
    // otherwise: the server puts it in the page's <html lang="..."> as it serves it.
    // `cardDocument` is the file the callers print from a browser; empty: none.
    explicit SiteFiles(std::string directory, HallLanguage language = HallLanguage::danish,
                       std::string cardDocument = {});

    // The file for path, nothing when path is not one of the site's. The file is read on every
    // request, so a hall can swap a page without a restart.
    std::optional<Reply> page(const std::string& path) const;

    // The card document, never cached; 404 when there is none. Holds every card's check code:
    // only for a request that carries the callers' secret.
    Reply cardDocument() const;

private:
    std::optional<Reply> callerFile(const std::string& path) const;

    std::string directory_;
    HallLanguage language_;
    std::string cardDocument_;
};

}  // namespace banko::server
