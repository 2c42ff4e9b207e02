// The table of buttons: every button on the screen and its panels is its row, where the row
// places it and showing one of the row's images; and the rows' names and keys.
#include "caller/screen/ButtonSpec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "caller/support/CallerHarness.h"

namespace banko {
namespace {

using test::LaunchedCaller;

// Null entries in the image list are skipped instead of compared.
bool showsOneOf(const ButtonSpec& spec, const std::string& image) {
    return std::any_of(spec.images.begin(), spec.images.end(), [&](const char* name) { return name && image == name; });
}

// Checks each button directly inside `view` against its row and returns their tags.
std::set<int> checkButtonsIn(const View& view, ButtonHome home, const ScreenGeometry& screen) {
    // Only direct children are checked, so the panels' buttons are checked on their own views.
    std::set<int> tags;
    for (const auto& child : view.subviews()) {
        // Views that are not buttons give null and are skipped.
        Button* button = asButton(child.get());
        if (!button) continue;
        tags.insert(button->tag);
        const ButtonSpec* spec = buttonSpecWithTag(button->tag);
        // A button without a row is reported and skipped, so the checks after it never use a null
        // spec.
        if (!spec) {
            ADD_FAILURE() << "button " << button->tag << " has no row";
            continue;
        }
        EXPECT_EQ(spec->home, home) << button->tag;
        // The expected frame comes from the row's placement worked out on this screen's geometry,
        // here taken from the game state.
        EXPECT_EQ(button->frame, spec->placement.frameOn(screen)) << button->tag;
        EXPECT_TRUE(showsOneOf(*spec, button->imageName)) << button->tag << " shows " << button->imageName;
    }
    return tags;
}

std::set<int> rowsOf(ButtonHome home) {
    std::set<int> tags;
    for (const ButtonSpec& spec : buttonSpecs()) {
        if (spec.home == home) tags.insert(spec.tag);
    }
    return tags;
}

TEST(ButtonSpecTest, EveryButtonIsItsRowAndEveryRowIsAButton) {
    // Three screen sizes, so placements are checked at more than one geometry.
    for (const Rect screen : {Rect{0, 0, 320, 480}, Rect{0, 0, 375, 667}, Rect{0, 0, 768, 1024}}) {
        FakePlatform p;
        p.device.bounds = screen;
        LaunchedCaller c(p);
        // Every image the main screen's buttons show in a game: running, muted, each mode.
        c.press(tag::startPause);
        c.press(tag::speech);
        c.press(tag::gameMode);
        // Answers the mode question with "1", which shows the image of a mode other than the
        // first.
        c.answer(0, "1");
        // Equal sets show both directions: every button has a row here, and every row for this
        // home is on screen.
        EXPECT_EQ(checkButtonsIn(c.vc().rootView(), ButtonHome::MainScreen, c.g()), rowsOf(ButtonHome::MainScreen));

        // The second press pauses the game again before the panels are opened.
        c.press(tag::startPause);
        c.press(tag::interval);
        EXPECT_EQ(checkButtonsIn(*c.g().viewSeconds, ButtonHome::IntervalPanel, c.g()),
                  rowsOf(ButtonHome::IntervalPanel));
        c.press(tag::seconds6);
        c.press(tag::message);
        EXPECT_EQ(checkButtonsIn(*c.g().viewMessage, ButtonHome::MessagePanel, c.g()),
                  rowsOf(ButtonHome::MessagePanel));
        c.press(tag::dropMessage);
        c.press(tag::cardCheck);
        EXPECT_EQ(checkButtonsIn(*c.g().viewCardCheck, ButtonHome::CardCheckPanel, c.g()),
                  rowsOf(ButtonHome::CardCheckPanel));
    }
}

TEST(ButtonSpecTest, NamesAndKeysInEachLanguage) {
    const struct {
        tag::ButtonTag tag;
        Language language;
        const char* name;
        const char* key;
    } cases[] = {
        {tag::newGame, Language::Norwegian, "Nytt spill", "N"},
        {tag::startPause, Language::Danish, "Start eller pause", "mellemrum"},
        {tag::startPause, Language::English, "Start or pause", "Space"},
        {tag::seconds16, Language::English, "16 seconds", ""},
        {tag::seconds6, Language::Danish, "6 sekunder", ""},
        {tag::readyMadeText3, Language::Danish, "Færdig tekst 3", ""},
        {tag::dropMessage, Language::Norwegian, "Slett meldingen og lukk", "Esc"},
        {tag::serverLink, Language::English, "Link to the game server", ""},
        {tag::cardCheck, Language::Danish, "Tjek en plade", "K"},
        {tag::padDigit7, Language::English, "7", "7"},
        {tag::padDelete, Language::Danish, "Slet sidste tegn", "tilbage"},
        {tag::padLookUp, Language::Norwegian, "Finn platen", "Enter"},
        {tag::closeCardCheck, Language::English, "Close the card check", "Esc"},
    };
    for (const auto& c : cases) {
        const ButtonSpec* spec = buttonSpecWithTag(c.tag);
        ASSERT_NE(spec, nullptr) << c.tag;
        EXPECT_EQ(buttonName(*spec, c.language), c.name) << c.tag;
        EXPECT_EQ(keyName(spec->key, c.language), c.key) << c.tag;
    }
    // Every row must have a name in all three languages, and a '%' left in a name would be an
    // unfilled placeholder.
    for (const ButtonSpec& spec : buttonSpecs()) {
        for (const Language language : {Language::Danish, Language::Norwegian, Language::English}) {
            const std::string name = buttonName(spec, language);
            EXPECT_FALSE(name.empty()) << spec.tag;
            EXPECT_EQ(name.find('%'), std::string::npos) << spec.tag << ": " << name;
        }
    }
}

TEST(ButtonSpecTest, AKeyFindsTheButtonItPresses) {
    EXPECT_EQ(buttonSpecWithKey('N')->tag, tag::newGame);
    EXPECT_EQ(buttonSpecWithKey(spaceKey)->tag, tag::startPause);
    EXPECT_EQ(buttonSpecWithKey('C')->tag, tag::checkBoard);
    EXPECT_EQ(buttonSpecWithKey(escapeKey)->tag, tag::dropMessage);
    EXPECT_EQ(buttonSpecWithKey('K')->tag, tag::cardCheck);
    EXPECT_EQ(buttonSpecWithKey('0')->tag, tag::padDigit0);
    EXPECT_EQ(buttonSpecWithKey(enterKey)->tag, tag::padLookUp);
    EXPECT_EQ(buttonSpecWithKey(backspaceKey)->tag, tag::padDelete);
    // A key that belongs to no row gives null, as does noKey.
    EXPECT_EQ(buttonSpecWithKey('X'), nullptr);
    EXPECT_EQ(buttonSpecWithKey(noKey), nullptr);
    // The interval label has a tag but no row, so a tag alone does not make a button.
    EXPECT_EQ(buttonSpecWithTag(tag::intervalLabel), nullptr) << "a label is no button";
}

}  // namespace
}  // namespace banko
