// A server link file that reaches into the screen beside it and climbs out of its folder: the
// include check must name both.
#pragma once

#include <string>

#include "../app/CallerUnits.h"
#include "caller/screen/ViewTags.h"
#include "caller/state/GameState.h"
