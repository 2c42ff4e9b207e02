// The line every program answers --version with.
#pragma once

#include <string>
#include <string_view>

namespace banko {

// "<program> <version> (build <build>)" and a line end: the project's version and the build
// value the tree was configured with.
std::string versionText(std::string_view program);

}  // namespace banko
