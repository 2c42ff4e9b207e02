// Writing the view tree for the page, view by view.
#include "caller/web/ViewTreeJson.h"

#include <functional>
#include <nlohmann/json.hpp>
#include <string_view>

#include "caller/screen/ButtonSpec.h"

namespace banko {

namespace {

using nlohmann::json;

// A key as a keyboard names it (the names of aria-keyshortcuts).
std::string keyboardName(char key) {
    // noKey becomes the empty text, which the page reads as no key; the four named keys get the
    // names aria-keyshortcuts uses; any other key, a letter or a digit, is written as its one
    // character, so 'K' gives "K".
    switch (key) {
        case noKey: return {};
        case spaceKey: return "Space";
        case escapeKey: return "Escape";
        case enterKey: return "Enter";
        case backspaceKey: return "Backspace";
        default: return std::string(1, key);
    }
}

// ViewKind::Plain leaves the switch and takes the "plain" after it, as does any value the switch
// does not name.
std::string_view kindName(ViewKind kind) {
    switch (kind) {
        case ViewKind::Label: return "label";
        case ViewKind::Button: return "button";
        case ViewKind::ScrollView: return "panel";
        case ViewKind::TextField: return "field";
        case ViewKind::Plain: break;
    }
    return "plain";
}

void addButton(json& out, const Button& button, Language language) {
    out["image"] = button.imageName;
    // The button's row is found by its tag alone, so a button with a tag the table lacks gets no
    // spec, and the image name stands in for its name and hint.
    const ButtonSpec* spec = buttonSpecWithTag(button.tag);
    // A button the table does not know still gets a name a screen reader can say.
    out["name"] = spec ? buttonName(*spec, language) : button.imageName;
    out["hint"] = spec ? buttonToolTip(*spec, language) : button.imageName;
    // With no row there is no key, and "keys" is the empty text.
    out["keys"] = spec ? keyboardName(spec->key) : std::string();
}

// The field's style values go out as booleans: "rounded" is true only for roundedRect, and
// "clearButton" is true for every mode but clearNever.
void addField(json& out, const TextField& field) {
    out["text"] = field.text;
    out["placeholder"] = field.placeholder;
    out["fontSize"] = field.fontSize;
    out["rounded"] = field.borderStyle == TextField::roundedRect;
    out["clearButton"] = field.clearButtonMode != TextField::clearNever;
    out["autocorrect"] = field.autocorrectionType != TextField::autocorrectionOff;
}

}  // namespace

ViewTreeJson::ViewTreeJson(Language language, WebAnimator* animator) : language(language), animator(animator) {}

// The map is keyed by address, so an entry is reused only while its weak pointer still leads to
// this very view. A fresh entry has id 0, and a dead view at the same address fails the lock
// check, so both take nextId. Example: a view at address A holds id 5 and is destroyed, and a new
// view made at A gets id 6, so the page sees a different view.
uint64_t ViewTreeJson::idOf(const View& view) {
    Known& known = ids[&view];
    if (known.id == 0 || known.view.lock().get() != &view) known = Known{view.weak_from_this(), nextId++, false};
    // Marks the id as still in use for the sweep at the end of `of`.
    known.seen = true;
    return known.id;
}

std::string ViewTreeJson::of(View& root) {
    // Every view starts unseen; only views the walk below reaches are marked seen again.
    for (auto& [view, known] : ids) known.seen = false;
    // Children are written depth first, in subview order. The recursion goes through a
    // std::function because a lambda cannot name itself.
    const std::function<json(View&)> write = [&](View& view) {
        json out = {{"id", idOf(view)},
                    {"kind", kindName(view.kind())},
                    {"tag", view.tag},
                    {"frame", {view.frame.x, view.frame.y, view.frame.width, view.frame.height}},
                    {"alpha", view.alpha}};
        if (view.backgroundColor) {
            const Color& c = *view.backgroundColor;
            out["background"] = {c.red, c.green, c.blue, c.alpha};
        }
        // A fade is written only when there is an animator and it reports a fade running on this
        // view.
        if (animator) {
            if (const auto fade = animator->fadeOf(view)) {
                out["fade"] = {{"from", fade->from},
                               {"to", fade->to},
                               {"durationMs", fade->durationMs},
                               {"elapsedMs", fade->elapsedMs}};
            }
        }
        // Only these three kinds add fields of their own; a plain view or a panel has just the
        // common ones and its children.
        if (const Label* label = asLabel(&view)) {
            out["text"] = label->text;
            out["fontSize"] = label->fontSize;
            out["lines"] = label->numberOfLines;
        } else if (const Button* button = asButton(&view)) {
            addButton(out, *button, language);
        } else if (const TextField* field = asTextField(&view)) {
            addField(out, *field);
        }
        json children = json::array();
        for (const auto& child : view.subviews()) children.push_back(write(*child));
        out["children"] = std::move(children);
        return out;
    };
    // The whole tree is written before the sweep, because writing is what marks views seen.
    const json tree = {{"language", languageTag(language)}, {"root", write(root)}};
    // Views that have left the tree drop their ids.
    std::erase_if(ids, [](const auto& entry) { return !entry.second.seen; });
    // A text that is not UTF-8 (a player's name from a broken server) shows with replacement characters.
    return tree.dump(-1, ' ', false, json::error_handler_t::replace);
}

// The walk checks the map entry of each view it reaches, not the id alone. A view matches only if
// its entry holds this id and still leads to it, so an id from an earlier `of` whose view has gone
// finds nothing. This does not assign ids or mark views seen.
View* ViewTreeJson::find(View& root, uint64_t id) {
    const std::function<View*(View&)> search = [&](View& view) -> View* {
        const auto it = ids.find(&view);
        if (it != ids.end() && it->second.id == id && it->second.view.lock().get() == &view) return &view;
        for (const auto& child : view.subviews()) {
            if (View* found = search(*child)) return found;
        }
        return nullptr;
    };
    return search(root);
}

}  // namespace banko
