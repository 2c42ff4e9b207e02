// Fades a panel in once the press that opened it has been handled.
#pragma once

#include <memory>

#include "platform/Animator.h"
#include "platform/Scheduling.h"
#include "platform/ViewTree.h"

namespace banko {

// Main thread only.
class PanelFader {
public:
    PanelFader(MainQueue& mainQueue, Animator& animator);

    // Posts to the main queue a one-second fade to full opacity of the panel that `panel` holds
    // when the posted work runs: a panel replaced meanwhile is the one that fades in, and none
    // fades when the variable is empty then. REQUIRES: `panel` outlives the queued work.
    void fadeInLater(const std::shared_ptr<ScrollView>& panel);

private:
    MainQueue& mainQueue;
    Animator& animator;
};

}  // namespace banko
