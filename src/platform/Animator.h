// View animations.
#pragma once

#include "platform/ViewTree.h"

namespace banko {

// Runs view animations. The model value is set at once; the drawing catches up over `seconds`.
class Animator {
public:
    virtual ~Animator() = default;
    virtual void animateAlpha(View& view, double toAlpha, double seconds) = 0;
};

}  // namespace banko
