// What the device tells about itself, from Qt and from the program's start-up values.
#include "platform/qt/QtDevice.h"

#include <QCoreApplication>

namespace banko {

std::string languageCodeOf(const QLocale& locale) {
    // name() is "ll_CC" (or "C"); the part before the underscore is the language.
    const QString name = locale.name();
    return name.section(QLatin1Char('_'), 0, 0).toStdString();
}

QtDevice::QtDevice(DeviceInfo info) : info_(std::move(info)) {}

std::string QtDevice::languageCode() { return languageCodeOf(QLocale::system()); }

Rect QtDevice::screenBounds() { return info_.screenBounds; }

std::optional<std::string> QtDevice::infoValue(const std::string& key) {
    const std::string* value = key == "CFBundleShortVersionString" ? &info_.version
                               : key == "CFBundleVersion"          ? &info_.build
                                                                   : nullptr;
    if (value == nullptr || value->empty()) return std::nullopt;
    return *value;
}

std::optional<std::string> QtDevice::resourcePath(const std::string& name, const std::string& extension) {
    // A name that climbs out of the directories is not a resource.
    if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos) {
        return std::nullopt;
    }
    const std::string file = extension.empty() ? name : name + "." + extension;
    std::vector<std::filesystem::path> dirs;
    dirs.emplace_back(QCoreApplication::applicationDirPath().toStdString());
    dirs.insert(dirs.end(), info_.resourceDirs.begin(), info_.resourceDirs.end());
    for (const auto& dir : dirs) {
        const std::filesystem::path candidate = dir / file;
        std::error_code ec;
        if (std::filesystem::is_regular_file(candidate, ec)) {
            return std::filesystem::absolute(candidate, ec).string();
        }
    }
    return std::nullopt;
}

}  // namespace banko
