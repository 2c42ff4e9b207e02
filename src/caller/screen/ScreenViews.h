// The screen's root view, and how the caller's units find views in it and add new ones.
#pragma once

#include <memory>
#include <string>

#include "caller/screen/ButtonSpec.h"
#include "caller/state/ScreenState.h"
#include "platform/ViewTree.h"

namespace banko {

// Main thread only. A view found by its tag is kept in the scratch variable (`lblWork` for
// labels, `btnWork` for buttons), as every change of a view passes through it.
class ScreenViews {
public:
    explicit ScreenViews(ScratchViews& scratch);

    View& root() { return *rootView; }

    // The label (or button) with that tag in the root view, kept in lblWork (btnWork); null
    // when the tag names no view of that kind.
    Label* findLabel(int tag);
    Button* findButton(int tag);
    // Sets the text of the label (the image of the button) with that tag, if there is one.
    void showText(int tag, const std::string& text);
    void showImage(int tag, const std::string& imageName);

    // A view made for a `parent` that does not exist (null: a panel not opened yet) is made and
    // not added anywhere.
    std::shared_ptr<Label> makeLabel(int tag, const std::string& text, View* parent, Rect frame, double fontSize);
    // A disabled button is made dimmed.
    std::shared_ptr<Button> makeButton(int tag, const std::string& imageName, Rect frame, bool enabled, View* parent);
    // Every button of the table whose home is `home`, in the table's order, where its placement
    // puts it on this screen, showing its image at launch.
    void makeButtons(ButtonHome home, const ScreenGeometry& screen, View* parent);
    // A new panel on top of the screen, fully transparent until it is faded in.
    std::shared_ptr<ScrollView> addPanel(Rect frame, Color background);

private:
    ScratchViews& scratch;
    std::shared_ptr<View> rootView;
};

}  // namespace banko
