// A state file that includes only what the bottom layer may.
#pragma once

#include <string>

#include "platform/ViewTree.h"
