// The platform services the caller's logic reaches the device through: the one list of them.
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

// Non-owning: every service outlives the caller it is handed to. A bundle may be made in
// steps (the window adds the services it opens over the screen), but every member must be set
// before a caller is made from it. Pointers rather than references so that a step can
// replace one service and keep the rest.
struct Services {
    Clock* clock = nullptr;
    Random* random = nullptr;
    SettingsStore* defaults = nullptr;
    Speech* synth = nullptr;
    SystemSound* sound = nullptr;
    Log* log = nullptr;
    HttpClient* http = nullptr;
    MainQueue* mainQueue = nullptr;
    RepeatingTimer* timer = nullptr;
    AlertPresenter* alerts = nullptr;
    PrintController* printController = nullptr;
    Browser* browser = nullptr;
    IdleTimer* idleTimer = nullptr;
    Device* device = nullptr;
    Animator* animator = nullptr;
};

}  // namespace banko
