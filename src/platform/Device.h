// What the device tells about itself: language, screen, bundle values and resources.
#pragma once

#include <optional>
#include <string>

#include "platform/ViewTree.h"

namespace banko {

class Device {
public:
    virtual ~Device() = default;
    // The current locale's language code, e.g. "da".
    virtual std::string languageCode() = 0;
    // The main screen's bounds in points.
    virtual Rect screenBounds() = 0;
    // An information value of the application ("CFBundleShortVersionString", "CFBundleVersion").
    virtual std::optional<std::string> infoValue(const std::string& key) = 0;
    // The path of a resource shipped with the application, or none.
    virtual std::optional<std::string> resourcePath(const std::string& name, const std::string& extension) = 0;
};

}  // namespace banko
