// What the browser tells about the device: its language and the screen the caller is laid out for.
#pragma once

#include <map>
#include <string>

#include "platform/Device.h"

namespace banko {

// The program's own values that the device reports.
struct WebDeviceInfo {
    std::string version;                           // "CFBundleShortVersionString"; empty: none
    std::string build;                             // "CFBundleVersion"; empty: none
    std::map<std::string, std::string> resources;  // "<name>.<ext>" to the address it is fetched from
};

// The language code is the browser's first language ("da-DK" gives "da"; "no" is Norwegian
// Bokmål's "nb", as the desktop reports it). The screen is the window's viewport in CSS
// pixels, turned to portrait (a landscape tablet is laid out as the same tablet held upright),
// read at each call.
class WebDevice : public Device {
public:
    explicit WebDevice(WebDeviceInfo info);

    std::string languageCode() override;
    Rect screenBounds() override;
    std::optional<std::string> infoValue(const std::string& key) override;
    std::optional<std::string> resourcePath(const std::string& name, const std::string& extension) override;

private:
    WebDeviceInfo info;
};

}  // namespace banko
