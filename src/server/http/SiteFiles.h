// Serves the hall's fixed pages from the site directory.
#pragma once

#include "server/http/HttpTypes.h"

#include <optional>
#include <string>

namespace banko::server {

// Only the names listed in the .cpp are ever opened; a request path is matched against
// them and never joined to the directory, so no request can reach another file.
class SiteFiles {
public:
    explicit SiteFiles(std::string directory);

    // The page for path, nothing when path is not one of the site's pages. The file is read
    // on every request, so a hall can swap a page without a restart.
    std::optional<Reply> page(const std::string& path) const;

private:
    std::string directory_;
};

}  // namespace banko::server
