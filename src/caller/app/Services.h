// The platform services the caller's logic reaches the device through, handed in at start.
#pragma once

#include "platform/Alerts.h"
#include "platform/Animator.h"
#include "platform/Audio.h"
#include "platform/Browser.h"
#include "platform/Clock.h"
#include "platform/Device.h"
#include "platform/Http.h"
#include "platform/IdleTimer.h"
#include "platform/Log.h"
#include "platform/Printing.h"
#include "platform/Random.h"
#include "platform/Scheduling.h"
#include "platform/SettingsStore.h"

namespace banko {

// Non-owning: every service outlives the controller it is handed to.
struct Services {
    Clock& clock;
    Random& random;
    SettingsStore& defaults;
    Speech& synth;
    SystemSound& sound;
    Log& log;
    HttpClient& http;
    MainQueue& mainQueue;
    RepeatingTimer& timer;
    AlertPresenter& alerts;
    PrintController& printController;
    Browser& browser;
    IdleTimer& idleTimer;
    Device& device;
    Animator& animator;
};

}  // namespace banko
