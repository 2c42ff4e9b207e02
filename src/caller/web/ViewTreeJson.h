// The caller's view tree as the page's renderer reads it: JSON, with a lasting id per view and
// each button's names from the table of buttons.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "caller/screen/Language.h"
#include "platform/ViewTree.h"
#include "platform/web/WebAnimator.h"

namespace banko {

// Main thread only. Knows nothing of any panel: every view is written from its kind alone, and
// a button's names come from its row, so a new panel is drawn as it is built.
//
// {"language":"da","root":VIEW}, where VIEW is
//   {"id":N,"kind":"plain"|"label"|"button"|"panel"|"field","tag":N,"frame":[x,y,w,h],"alpha":A,
//    "background":[r,g,b,a] (only when set),"fade":{"from","to","durationMs","elapsedMs"} (only
//    while one runs),"children":[VIEW...]}
// and by kind: a label's "text", "fontSize" and "lines" (its most lines, Label::numberOfLines); a
// button's "image", "name" (what a screen reader calls it), "hint" (the desktop's tooltip: the
// name and its key) and "keys" (its key as a keyboard names it, "Space", "Escape", "Enter",
// "Backspace", the letter or the digit; empty for none); a field's "text", "placeholder",
// "fontSize", "rounded", "clearButton" and "autocorrect".
class ViewTreeJson {
public:
    // `animator` may be null: no fades are told then.
    ViewTreeJson(Language language, WebAnimator* animator);

    // The tree under `root` now. A view keeps its id for as long as it lives; a view made later
    // at the same address gets a new one.
    std::string of(View& root);

    // The view with that id under `root`, as the last `of` named it; null when none has it.
    View* find(View& root, uint64_t id);

private:
    struct Known {
        std::weak_ptr<const View> view;
        uint64_t id = 0;
        bool seen = false;
    };
    uint64_t idOf(const View& view);

    Language language;
    WebAnimator* animator;
    std::map<const View*, Known> ids;
    uint64_t nextId = 1;
};

}  // namespace banko
