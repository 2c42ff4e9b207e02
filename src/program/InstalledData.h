// Where a program finds the data it ships with: beside it in a build tree, under the
// installation's share/banko once installed.
#pragma once

#include <filesystem>

namespace banko {

// The folder of the running executable, symbolic links resolved; empty when it cannot be told.
std::filesystem::path programDir();

// The installed data folder for a program installed in `programDir`: <prefix>/share/banko for
// <prefix>/bin with the usual layout, whatever the prefix.
std::filesystem::path installedDataDir(const std::filesystem::path& programDir);

// `name` beside the program when it is there (a build tree), else in the installed data
// folder when it is there, else beside the program, the first place a message should name.
std::filesystem::path programData(const std::filesystem::path& programDir, const std::filesystem::path& name);

}  // namespace banko
