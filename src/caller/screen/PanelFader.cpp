// The fade-in of a panel, run from the main queue.
#include "caller/screen/PanelFader.h"

namespace banko {

PanelFader::PanelFader(MainQueue& mainQueue, Animator& animator) : mainQueue(mainQueue), animator(animator) {}

void PanelFader::fadeInLater(const std::shared_ptr<ScrollView>& panel) {
    mainQueue.post([this, &panel] {
        if (panel) animator.animateAlpha(*panel, 1.0, 1.0);
    });
}

}  // namespace banko
