// The screen's root view, and how the caller's units find views in it and add new ones.
#pragma once

#include <memory>
#include <string>

#include "caller/app/GameState.h"
#include "platform/ViewTree.h"

namespace banko {

// Where a new view goes; a panel that does not exist drops what is made for it.
enum class Parent { Root, CheckBoard, IntervalPanel, MessagePanel };

// Main thread only. A view found by its tag is kept in the state's scratch variable (`lblWork`
// for labels, `btnWork` for buttons), as every change of a view passes through it.
class ScreenViews {
public:
    explicit ScreenViews(GameState& g);

    View& root() { return *rootView; }

    // The label (or button) with that tag in the root view, kept in lblWork (btnWork); null
    // when the tag names no view of that kind.
    Label* findLabel(int tag);
    Button* findButton(int tag);
    // Sets the text of the label (the image of the button) with that tag, if there is one.
    void showText(int tag, const std::string& text);
    void showImage(int tag, const std::string& imageName);

    std::shared_ptr<Label> makeLabel(int tag, const std::string& text, Parent parent, Rect frame, double fontSize);
    // A disabled button is made dimmed.
    std::shared_ptr<Button> makeButton(int tag, const std::string& imageName, Rect frame, bool enabled, Parent parent);
    // A new panel on top of the screen, fully transparent until it is faded in.
    std::shared_ptr<ScrollView> addPanel(Rect frame, Color background);
    // The view a Parent names, or null when that panel does not exist.
    View* parentView(Parent parent);

private:
    GameState& g;
    std::shared_ptr<View> rootView;
};

}  // namespace banko
