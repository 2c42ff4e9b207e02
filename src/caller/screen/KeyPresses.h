// Which button a key presses on the screen as it stands: the one rule of every front end's keys.
#pragma once

#include "platform/ViewTree.h"

namespace banko {

// The button that `key` presses in the tree under `root`, or null. `key` is a key as the table
// of buttons names it (ButtonSpec.h): an upper-case letter, a digit, the space bar, Enter or
// Backspace presses the button of that key; Esc (`escapeKey`) presses the button that closes the
// topmost open panel: the panel's own button with Esc in the table of buttons (the message
// panel's "drop" 902, the card check's close), the check board's own button (105), or, on the
// interval panel, the choice of the interval in force, as label 6 shows it (so nothing changes).
// Either way only a button that a click on its centre would reach: a key never presses a
// button that a panel covers, or one inside a panel still fully transparent.
Button* buttonForKey(View& root, char key);

// The frame of `view` in the coordinates its tree's root is hit-tested in (those of the
// root's parent): the origins of every view up to the root added up.
Rect frameOnScreen(const View& view);

}  // namespace banko
