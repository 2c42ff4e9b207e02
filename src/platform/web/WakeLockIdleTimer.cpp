// Asking the page for the wake lock.
#include "platform/web/WakeLockIdleTimer.h"

#include <emscripten.h>

namespace banko {

namespace {

EM_JS(void, bankoWantWakeLock, (int wanted), { Module.platform.wakeLock.want(wanted != 0); });

}  // namespace

void WakeLockIdleTimer::setIdleTimerDisabled(bool disabled) { bankoWantWakeLock(disabled ? 1 : 0); }

}  // namespace banko
