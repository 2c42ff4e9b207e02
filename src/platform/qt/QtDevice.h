// What the device tells about itself, from Qt and from the program's start-up values.
#pragma once

#include <QLocale>
#include <filesystem>
#include <vector>

#include "platform/Device.h"

namespace banko {

// The language code of a locale as Qt names it: "nb_NO" gives "nb", "en_GB" "en",
// "sv_SE" "sv"; the C (POSIX) locale gives "C". No mapping to the caller's three languages
// happens here: the caller's text table does that and shows the code as it came.
std::string languageCodeOf(const QLocale& locale);

// The program's start-up values that the device reports.
struct DeviceInfo {
    Rect screenBounds{0, 0, 375, 667};                // points; the program's --screen
    std::string version;                              // "CFBundleShortVersionString"; empty: none
    std::string build;                                // "CFBundleVersion"; empty: none
    std::vector<std::filesystem::path> resourceDirs;  // searched after the executable's own
};

// languageCode is read from QLocale::system() at each call. Resources are "<name>.<ext>"
// files next to the executable first, then in `resourceDirs` in order. REQUIRES: a
// QCoreApplication for the executable's directory.
class QtDevice : public Device {
public:
    explicit QtDevice(DeviceInfo info);

    std::string languageCode() override;
    Rect screenBounds() override;
    std::optional<std::string> infoValue(const std::string& key) override;
    std::optional<std::string> resourcePath(const std::string& name, const std::string& extension) override;

private:
    DeviceInfo info_;
};

}  // namespace banko
