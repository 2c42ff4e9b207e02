// A folder low in the order that reaches into one above it: the check must name it.
#pragma once

#include "server/env/Clock.h"
#include "server/http/AccessLog.h"
