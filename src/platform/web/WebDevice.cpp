// The browser's language and viewport, and the program's values.
#include "platform/web/WebDevice.h"

#include <emscripten.h>

#include <array>
#include <utility>

#include "platform/web/JsText.h"

namespace banko {

namespace {

// The page allocates the text with the module's allocator; takeJsText below copies and frees it.
EM_JS(char*, bankoLanguageCode, (), { return allocateUTF8(Module.platform.device.languageCode()); });

// width and height of the portrait screen
EM_JS(void, bankoScreenSize, (double* out), { HEAPF64.set(Module.platform.device.portraitScreen(), out >> 3); });

}  // namespace

WebDevice::WebDevice(WebDeviceInfo info) : info(std::move(info)) {}

std::string WebDevice::languageCode() { return takeJsText(bankoLanguageCode()).value_or(std::string()); }

// The page writes width then height into the two doubles; the origin is always 0,0.
Rect WebDevice::screenBounds() {
    std::array<double, 2> size{};
    bankoScreenSize(size.data());
    return Rect{0, 0, size[0], size[1]};
}

// Only the two bundle-version keys map to a value; any other key, or an empty version or build,
// gives none.
std::optional<std::string> WebDevice::infoValue(const std::string& key) {
    const std::string* value = key == "CFBundleShortVersionString" ? &info.version
                               : key == "CFBundleVersion"          ? &info.build
                                                                   : nullptr;
    if (!value || value->empty()) return std::nullopt;
    return *value;
}

std::optional<std::string> WebDevice::resourcePath(const std::string& name, const std::string& extension) {
    // Resources are looked up by their full file name: "click" with "wav" looks for "click.wav",
    // an empty extension for "click" alone.
    const auto it = info.resources.find(extension.empty() ? name : name + "." + extension);
    if (it == info.resources.end()) return std::nullopt;
    return it->second;
}

}  // namespace banko
