// The tree as the page draws it: every view by its kind, each button named from the table, ids
// that last as long as their views, and the fades under way.
#include "caller/web/ViewTreeJson.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "caller/app/ViewController.h"
#include "caller/screen/ViewTags.h"
#include "platform/fake/Fakes.h"

namespace banko {
namespace {

using nlohmann::json;

// The node with that tag in a written tree, or null.
const json* withTag(const json& node, int tag) {
    // Depth-first in pre-order: a node is checked before its children, so the first match in
    // written order wins. The pointer points into `node` and is good only while that json lives.
    if (node["tag"] == tag) return &node;
    for (const json& child : node["children"]) {
        if (const json* found = withTag(child, tag)) return found;
    }
    return nullptr;
}

// A caller loaded and on screen over its own fake platform. The language is set in the body, after
// the controller is built but before it loads and appears.
struct LoadedCaller {
    explicit LoadedCaller(const std::string& language = "da") {
        p.device.language = language;
        vc.viewDidLoad();
        vc.viewDidAppear();
    }
    // Goes through the controller's one button action as a touch would, then drains the main queue
    // so whatever the press posted, such as a panel or a fade, is in the tree before the test
    // writes it.
    void press(int tag) {
        vc.fcButtonAction(*asButton(vc.rootView().viewWithTag(tag)));
        p.mainQueue.drain();
    }
    // Declared before `vc`, so the platform is built first and outlives the controller that holds
    // its services.
    FakePlatform p;
    ViewController vc{p.services(), ServerConfig{"https://game.test", "https://site.test", "83kwzt5hn6"}};
};

TEST(ViewTreeJson, NamesEachButtonAndItsKeyFromTheTableInTheDevicesLanguage) {
    struct Case {
        std::string language;
        int tag;
        std::string name, hint, keys;
    };
    // The hint is the name with the key in brackets, in the language's own word ("mellemrum",
    // "tilbake"). `keys` holds the key's own name ("Space", "Backspace"). A button with no key
    // gets an empty `keys` and a hint equal to its name.
    const std::vector<Case> cases{
        {"da", tag::startPause, "Start eller pause", "Start eller pause (mellemrum)", "Space"},
        {"da", tag::newGame, "Nyt spil", "Nyt spil (N)", "N"},
        {"en", tag::checkBoard, "Check board", "Check board (C)", "C"},
        {"nb", tag::infoPage, "Hallens informasjonsside", "Hallens informasjonsside", ""},
        {"sv", tag::serverLink, "Forbindelse til spilserveren", "Forbindelse til spilserveren", ""},
        {"da", tag::cardCheck, "Tjek en plade", "Tjek en plade (K)", "K"},
        {"da", tag::padDigit7, "7", "7 (7)", "7"},
        {"nb", tag::padDelete, "Slett siste tegn", "Slett siste tegn (tilbake)", "Backspace"},
        {"en", tag::padLookUp, "Look up the card", "Look up the card (Enter)", "Enter"},
        {"en", tag::closeCardCheck, "Close the card check", "Close the card check (Esc)", "Escape"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language + " " + std::to_string(c.tag));
        // A fresh caller for each case, so no press from an earlier case carries over.
        LoadedCaller caller(c.language);
        caller.press(tag::cardCheck);  // its pad's keys too
        // The language given to the writer, not the device's, picks the names. With no animator,
        // no fade is written.
        ViewTreeJson tree(languageOf(c.language), nullptr);
        const json written = json::parse(tree.of(caller.vc.rootView()));
        const json* button = withTag(written["root"], c.tag);
        ASSERT_TRUE(button);
        EXPECT_EQ((*button)["kind"], "button");
        EXPECT_EQ((*button)["name"], c.name);
        EXPECT_EQ((*button)["hint"], c.hint);
        EXPECT_EQ((*button)["keys"], c.keys);
        // The tree also carries the tag of the language it was written in.
        EXPECT_EQ(written["language"], languageTag(languageOf(c.language)));
    }
}

TEST(ViewTreeJson, WritesEveryViewAsTheTreeHasIt) {
    LoadedCaller caller;
    ViewTreeJson tree(Language::Danish, nullptr);
    const json root = json::parse(tree.of(caller.vc.rootView()))["root"];
    // The frame is written as x, y, width and height; the root fills a 375 by 667 screen.
    EXPECT_EQ(root["frame"], json({0, 0, 375, 667}));
    // Colours are written as red, green, blue and alpha between 0 and 1: a grey of 150 out of 255
    // comes out as about 0.588 in each.
    EXPECT_EQ(root["background"], json({150 / 255.0, 150 / 255.0, 150 / 255.0, 1.0}));
    const json* number = withTag(root, tag::numberDisplay);
    ASSERT_TRUE(number);
    EXPECT_EQ((*number)["kind"], "label");
    EXPECT_EQ((*number)["text"], "--");
    EXPECT_EQ((*number)["fontSize"], 220);
    EXPECT_EQ((*number)["lines"], 1);
    EXPECT_EQ((*withTag(root, tag::infoLine))["lines"], 2) << "a phone claim's verdict is read whole";
    const json* start = withTag(root, tag::startPause);
    // Coordinates are written as they are, halves included.
    EXPECT_EQ((*start)["frame"], json({70.5, 422, 75, 75}));
    EXPECT_EQ((*start)["image"], "BankoStart1");
    // Every subview of the root is written; none is left out.
    EXPECT_EQ(root["children"].size(), caller.vc.rootView().subviews().size());

    caller.press(tag::message);
    // The message panel is added as the root's last child, and its text field is the panel's
    // second child.
    const json panel = json::parse(tree.of(caller.vc.rootView()))["root"]["children"].back();
    EXPECT_EQ(panel["kind"], "panel");
    const json& field = panel["children"][1];
    EXPECT_EQ(field["kind"], "field");
    EXPECT_EQ(field["placeholder"], "Skriv her");
    EXPECT_EQ(field["rounded"], true);
    EXPECT_EQ(field["clearButton"], true);
    EXPECT_EQ(field["autocorrect"], false);
}

// A panel the page has never seen is drawn from its views alone; a button no row names keeps
// a name a screen reader can say.
TEST(ViewTreeJson, APanelOfAnyKindNeedsNothingNew) {
    // A tree built by hand with no controller, so no table names its views.
    auto root = std::make_shared<View>(ViewKind::Plain, Rect{0, 0, 320, 480});
    auto panel = std::make_shared<ScrollView>(Rect{0, 70, 320, 200});
    root->addSubview(panel);
    auto button = std::make_shared<Button>(Rect{10, 10, 50, 50});
    // No row of the table knows this tag, so the button is named by its image name and has no
    // keys.
    button->tag = 777;
    button->imageName = "Digit7";
    panel->addSubview(button);
    auto label = std::make_shared<Label>(Rect{0, 0, 320, 20});
    label->text = "1 række";
    panel->addSubview(label);
    ViewTreeJson tree(Language::Danish, nullptr);
    // The panel is the root's only child, and its children keep the order they were added in: the
    // button, then the label.
    const json written = json::parse(tree.of(*root))["root"]["children"][0];
    EXPECT_EQ(written["children"][0]["name"], "Digit7");
    EXPECT_EQ(written["children"][0]["keys"], "");
    EXPECT_EQ(written["children"][1]["text"], "1 række");
}

TEST(ViewTreeJson, AViewKeepsItsIdWhileItLivesAndAFieldIsFoundByIt) {
    LoadedCaller caller;
    ViewTreeJson tree(Language::Danish, nullptr);
    // Writing twice with no change gives the same tree, ids included, so ids are not handed out
    // afresh on each write.
    const json first = json::parse(tree.of(caller.vc.rootView()))["root"];
    const json again = json::parse(tree.of(caller.vc.rootView()))["root"];
    EXPECT_EQ(first, again) << "nothing changed, so nothing is written differently";

    caller.press(tag::message);
    const json opened = json::parse(tree.of(caller.vc.rootView()))["root"];
    // Opening a panel keeps the root's id.
    EXPECT_EQ(opened["id"], first["id"]);
    const uint64_t fieldId = opened["children"].back()["children"][1]["id"];
    // find turns an id back into the very view object that the state holds.
    EXPECT_EQ(tree.find(caller.vc.rootView(), fieldId), caller.vc.state().txtMessage.get());

    // Dropping the message and opening it again makes a new field.
    caller.press(tag::dropMessage);
    caller.press(tag::message);
    const json reopened = json::parse(tree.of(caller.vc.rootView()))["root"];
    EXPECT_NE(reopened["children"].back()["children"][1]["id"], fieldId) << "a new field, a new id";
    EXPECT_EQ(tree.find(caller.vc.rootView(), fieldId), nullptr) << "the old field has left the tree";
    // Id 0 finds nothing.
    EXPECT_EQ(tree.find(caller.vc.rootView(), 0), nullptr);
}

TEST(ViewTreeJson, TellsAFadeWhileItRuns) {
    double now = 0;
    // The animator reads the time through `now`, which is captured by reference, so the test moves
    // the clock by assigning to it. The numbers below show that it counts in milliseconds.
    WebAnimator animator([&now] { return now; });
    FakePlatform p;
    Services services = p.services();
    // The controller's fades go through this animator instead of the fake platform's.
    services.animator = &animator;
    ViewController vc(services, ServerConfig{"https://game.test", "https://site.test", "83kwzt5hn6"});
    vc.viewDidLoad();
    vc.fcButtonAction(*asButton(vc.rootView().viewWithTag(tag::checkBoard)));
    // After the drain the check board is the root's last child, and its fade from 0 to 1 began at
    // time 0.
    p.mainQueue.drain();
    ViewTreeJson tree(Language::Danish, &animator);
    now = 300;
    const json board = json::parse(tree.of(vc.rootView()))["root"]["children"].back();
    // The alpha written is already the fade's end, 1.0. The fade written beside it tells how far
    // it has come: 300 of 1000 ms.
    EXPECT_EQ(board["alpha"], 1.0);
    EXPECT_EQ(board["fade"], json({{"from", 0.0}, {"to", 1.0}, {"durationMs", 1000.0}, {"elapsedMs", 300.0}}));
    // At 1000 ms the fade has run its full time and is no longer written.
    now = 1000;
    EXPECT_FALSE(json::parse(tree.of(vc.rootView()))["root"]["children"].back().contains("fade"));
}

}  // namespace
}  // namespace banko
