// The web's services, made in the order they need one another.
#include "platform/web/WebPlatform.h"

#include <emscripten.h>

#include <utility>

#include "platform/web/BrowserStorage.h"

namespace banko {

// Members are built in the header's declaration order, and the initialisers follow it. `defaults`
// starts from the saved settings text and writes through `saveSettingsText`. The animator reads
// time from `emscripten_get_now`, in milliseconds.
WebPlatform::WebPlatform(const std::string& secretWord, WebDeviceInfo deviceInfo)
    : device(std::move(deviceInfo)),
      defaults(savedSettingsText(), saveSettingsText),
      printController(secretWord),
      animator([] { return emscripten_get_now(); }) {}

Services WebPlatform::services() {
    // Every pointer is into this object, so the returned Services are good only while this
    // platform lives. Speech fills the `synth` slot.
    return Services{.clock = &clock,
                    .random = &random,
                    .defaults = &defaults,
                    .synth = &speech,
                    .sound = &sound,
                    .log = &log,
                    .http = &http,
                    .mainQueue = &mainQueue,
                    .timer = &timer,
                    .alerts = &alerts,
                    .printController = &printController,
                    .browser = &browser,
                    .idleTimer = &idleTimer,
                    .device = &device,
                    .animator = &animator};
}

}  // namespace banko
