// Where a program finds the data it ships with: beside it in a build tree, under the
// installation's share/banko once installed.
#include "program/InstalledData.h"

#include <system_error>

namespace banko {

std::filesystem::path programDir() {
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : executable.parent_path();
}

std::filesystem::path installedDataDir(const std::filesystem::path& programDir) {
    return (programDir / BANKO_DATA_FROM_BIN).lexically_normal();
}

std::filesystem::path programData(const std::filesystem::path& programDir, const std::filesystem::path& name) {
    if (programDir.empty()) return name;
    const std::filesystem::path beside = programDir / name;
    const std::filesystem::path installed = installedDataDir(programDir) / name;
    std::error_code error;
    if (!std::filesystem::exists(beside, error) && std::filesystem::exists(installed, error)) return installed;
    return beside;
}

}  // namespace banko
