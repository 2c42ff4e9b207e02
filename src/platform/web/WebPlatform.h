// Every platform service of a browser page, wired together: the web's backend of Services.
#pragma once

#include <string>

#include "platform/Services.h"
#include "platform/web/ConsoleLog.h"
#include "platform/web/DialogAlertPresenter.h"
#include "platform/web/FetchHttpClient.h"
#include "platform/web/WakeLockIdleTimer.h"
#include "platform/web/WebAnimator.h"
#include "platform/web/WebBrowser.h"
#include "platform/web/WebClock.h"
#include "platform/web/WebDevice.h"
#include "platform/web/WebMainQueue.h"
#include "platform/web/WebPrintController.h"
#include "platform/web/WebRandom.h"
#include "platform/web/WebSettingsStore.h"
#include "platform/web/WebSpeech.h"
#include "platform/web/WebSystemSound.h"
#include "platform/web/WorkerTimer.h"

namespace banko {

// One per page, made once the page has its platform (Module.platform) and lives as long as the
// page; never copied. `secretWord` is the callers' secret, which the card document's form carries.
struct WebPlatform {
    WebPlatform(const std::string& secretWord, WebDeviceInfo deviceInfo);
    WebPlatform(const WebPlatform&) = delete;
    WebPlatform& operator=(const WebPlatform&) = delete;

    // Points at this platform's services; a test build may then replace some of them.
    Services services();

    WebDevice device;
    WebClock clock;
    WebRandom random;
    WebSettingsStore defaults;
    WebSpeech speech;
    WebSystemSound sound;
    ConsoleLog log;
    FetchHttpClient http;
    WebMainQueue mainQueue;
    WorkerTimer timer;
    DialogAlertPresenter alerts;
    WebPrintController printController;
    WebBrowser browser;
    WakeLockIdleTimer idleTimer;
    WebAnimator animator;
};

}  // namespace banko
