// A folder that includes only from below itself: the check must pass it by.
#pragma once

#include "server/env/Clock.h"
#include "server/push/PushHub.h"
