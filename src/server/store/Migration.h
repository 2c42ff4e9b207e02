// A store's schema as a list of versioned migrations, the one form both stores keep theirs in.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace banko::server {

struct Migration {
    int version = 0;                      // 1, 2, 3, ... in the order they apply
    std::string_view purpose;             // kept with the version, for whoever reads the database
    std::vector<std::string_view> steps;  // fixed SQL of the program, run in order
};

// Nothing when the versions run 1, 2, 3, ...; else what is wrong with them.
inline std::string versionGap(std::span<const Migration> migrations) {
    for (std::size_t i = 0; i < migrations.size(); ++i)
        if (migrations[i].version != static_cast<int>(i) + 1)
            return "migration versions must be 1, 2, 3, ...; found " + std::to_string(migrations[i].version) +
                   " in place " + std::to_string(i + 1);
    return {};
}

// The names the migrations make with `CREATE <kind> [IF NOT EXISTS] name`, in the order made, for
// kind "TABLE" or "SEQUENCE": what a test empties to begin afresh, read from the one list.
inline std::vector<std::string> createdNames(std::span<const Migration> migrations, std::string_view kind) {
    const std::string create = "CREATE " + std::string(kind) + " ";
    constexpr std::string_view ifNotExists = "IF NOT EXISTS ";
    std::vector<std::string> names;
    for (const Migration& migration : migrations)
        for (std::string_view step : migration.steps)
            for (auto at = step.find(create); at != std::string_view::npos; at = step.find(create, at + 1)) {
                std::string_view rest = step.substr(at + create.size());
                if (rest.starts_with(ifNotExists)) rest.remove_prefix(ifNotExists.size());
                names.emplace_back(rest.substr(0, rest.find_first_of(" (;")));
            }
    return names;
}

}  // namespace banko::server
