// The caller's views: a small tree of plain data that the front end draws and tests read.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace banko {

// Frames are in points, relative to the parent, origin top left, y downwards.
struct Rect {
    double x = 0, y = 0, width = 0, height = 0;
    bool contains(double px, double py) const { return px >= x && py >= y && px < x + width && py < y + height; }
    bool operator==(const Rect&) const = default;
};

// Red, green, blue and alpha as fractions 0..1.
struct Color {
    double red = 0, green = 0, blue = 0, alpha = 1;
    static Color rgb255(double r, double g, double b, double a = 1.0) { return {r / 255.0, g / 255.0, b / 255.0, a}; }
    bool operator==(const Color&) const = default;
};

enum class ViewKind { Plain, Label, Button, ScrollView, TextField };

// A view with a tag, a frame, an alpha and subviews. A parent owns its subviews; a variable
// may keep a view alive after it has left the tree.
class View : public std::enable_shared_from_this<View> {
public:
    explicit View(ViewKind kind = ViewKind::Plain, Rect frame = {}) : frame(frame), kind_(kind) {}
    virtual ~View() = default;
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    ViewKind kind() const { return kind_; }

    int tag = 0;  // 0 means no tag
    Rect frame;
    double alpha = 1.0;
    std::optional<Color> backgroundColor;

    // Appends `child` on top of the other subviews, taking it from its old parent first.
    void addSubview(const std::shared_ptr<View>& child);
    // Leaves the parent; no-op without one.
    void removeFromSuperview();
    View* superview() const { return superview_; }
    const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }

    // This view if it has the tag, else the first match of a depth-first search of the
    // subviews in order; null when none has it.
    View* viewWithTag(int tag);

    // Whether touches reach this view (labels never take them; nor does a nearly
    // transparent view, nor anything inside it).
    virtual bool takesTouches() const { return alpha >= 0.01; }

    // The topmost view under (x, y), given in this view's parent's coordinates, that takes
    // touches; null when none does.
    View* hitTest(double x, double y);

private:
    ViewKind kind_;
    View* superview_ = nullptr;
    std::vector<std::shared_ptr<View>> subviews_;
};

// A centred text in the system font.
class Label : public View {
public:
    explicit Label(Rect frame = {}) : View(ViewKind::Label, frame) {}
    std::string text;
    double fontSize = 17.0;  // points, system font
    // One line is cut at its end when it is too wide. With more, the text wraps at its blanks
    // onto at most that many lines, and is drawn smaller (down to half its size) where it
    // would not fit them, before it is cut.
    int numberOfLines = 1;
    bool takesTouches() const override { return false; }
};

// An image button without a title; its touch-up-inside goes to the screen's button action.
class Button : public View {
public:
    explicit Button(Rect frame = {}) : View(ViewKind::Button, frame) {}
    std::string imageName;  // image for the normal state
};

// A panel laid over the screen.
class ScrollView : public View {
public:
    explicit ScrollView(Rect frame = {}) : View(ViewKind::ScrollView, frame) {}
};

// A one-line text entry.
class TextField : public View {
public:
    explicit TextField(Rect frame = {}) : View(ViewKind::TextField, frame) {}

    // How the field looks and behaves. Each value keeps the number it had as a bare integer, so
    // a number compared or passed on anywhere still means the same.
    enum BorderStyle : int { noBorder = 0, roundedRect = 3 };
    enum AutocorrectionType : int { autocorrectionDefault = 0, autocorrectionOff = 2 };
    enum KeyboardType : int { defaultKeyboard = 0 };
    enum ClearButtonMode : int { clearNever = 0, clearWhileEditing = 1 };
    enum ContentVerticalAlignment : int { centredVertically = 0 };

    std::string text;
    std::string placeholder;
    double fontSize = 17.0;
    BorderStyle borderStyle = noBorder;
    AutocorrectionType autocorrectionType = autocorrectionDefault;
    KeyboardType keyboardType = defaultKeyboard;
    ClearButtonMode clearButtonMode = clearNever;
    ContentVerticalAlignment contentVerticalAlignment = centredVertically;
};

// Casts that check the kind; null when the view is of another kind.
Label* asLabel(View* view);
Button* asButton(View* view);
TextField* asTextField(View* view);

}  // namespace banko
