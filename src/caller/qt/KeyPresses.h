// Which button a Qt key presses on the screen as it stands.
#pragma once

#include "caller/screen/KeyPresses.h"
#include "platform/ViewTree.h"

namespace banko {

class ButtonGuide;

// The button that `qtKey` presses in the tree under `root`, or null: the guide's key of a
// button, or Esc, by the rule every front end follows (caller/screen/KeyPresses.h).
Button* buttonForKey(View& root, int qtKey, const ButtonGuide& guide);

}  // namespace banko
