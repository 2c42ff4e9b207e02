// Every button of the caller's screen and its panels, one row each: its tag, images, place,
// action, key and names. The layout, the button dispatch and a front end's keys and names all
// read this one table; a new panel adds its buttons as rows.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>

#include "caller/screen/Language.h"
#include "caller/screen/ViewTags.h"
#include "caller/state/ScreenState.h"
#include "platform/ViewTree.h"

namespace banko {

// The images a button shows for the state of what it controls.
namespace image {
inline constexpr const char* startStopped = "BankoStart1";
inline constexpr const char* startRunning = "BankoStart2";
inline constexpr const char* speechOn = "Speak";
inline constexpr const char* speechOff = "Pssst";
inline constexpr std::array<const char*, 4> gameModes = {"Message0", "Message1", "Message2", "Message3"};
inline constexpr const char* linkDown = "wi-fi-off";
inline constexpr const char* linkUp = "wi-fi-on";
}  // namespace image

// The view a button stands in.
enum class ButtonHome { MainScreen, IntervalPanel, MessagePanel, CardCheckPanel };

// What a press asks for; the button dispatch runs it, under the guard the action has.
enum class ButtonAction {
    None,  // pressing it does nothing (the server indicator)
    NewGame,
    StartPause,
    Speech,
    Print,
    CheckBoard,
    Interval,
    InfoPage,
    GameMode,
    Message,
    ChooseInterval,  // the seconds of the row's choice (IntervalChoices.h)
    AcceptMessage,
    DropMessage,
    ReadyMadeText,  // the row's text (ReadyMadeTexts.h)
    ClearField,
    CardCheck,
    TypeDigit,  // the row's digit (CardCheckPad.h)
    DeleteTyped,
    LookUpCard,
    CloseCardCheck,
};

// A button's frame in its home view, from the screen's measures. Rows that share a rule tell
// themselves apart by `slot`.
struct Placement {
    Rect (*rule)(const ScreenGeometry& screen, size_t slot) = nullptr;
    size_t slot = 0;
    Rect frameOn(const ScreenGeometry& screen) const { return rule(screen, slot); }
};

// Keys in no platform's codes: a letter is its upper-case ASCII letter, a digit its ASCII digit.
inline constexpr char noKey = 0;
inline constexpr char spaceKey = ' ';
inline constexpr char escapeKey = '\x1b';
inline constexpr char enterKey = '\r';
inline constexpr char backspaceKey = '\b';

// A text in each language, in the order of Language.
using Names = std::array<const char*, languageCount>;

struct ButtonSpec {
    tag::ButtonTag tag{};
    ButtonHome home = ButtonHome::MainScreen;
    std::array<const char*, image::gameModes.size()> images{};  // at launch first, then the others it shows
    Placement placement;
    ButtonAction action = ButtonAction::None;
    char key = noKey;  // the key that presses it on a keyboard
    Names names{};     // what a tooltip or a screen reader calls it; "%1" stands for `nameNumber`
    int nameNumber = 0;

    const char* imageAtLaunch() const { return images[0]; }
};

// Every row: the main screen's buttons in the order they are made, then the interval panel's,
// then the message panel's. Immutable.
std::span<const ButtonSpec> buttonSpecs();

// The row of the button with this tag, or null.
const ButtonSpec* buttonSpecWithTag(int tag);

// The row whose key `key` is, or null. Every key but Esc presses one button. Esc is the key of
// the button that closes a panel, one in each panel that has such a button (the message panel
// and the card check panel; this gives the first); which one it presses, and what it does where
// a panel has none, is the front end's choice: the topmost open panel's, as a rule.
const ButtonSpec* buttonSpecWithKey(char key);

// The button's name in a language, its number put in: "Nyt spil", "16 sekunder".
std::string buttonName(const ButtonSpec& spec, Language language);

// A key as a tooltip names it: the letter or digit, "Esc", "Enter", or the name of the space
// bar or the backspace key in the language; empty for no key.
std::string keyName(char key, Language language);

// What a button is called where its key is shown too (a tooltip, a screen reader's hint): the
// name and, when a key presses it, the key in brackets: "Nyt spil (N)".
std::string buttonToolTip(const ButtonSpec& spec, Language language);

}  // namespace banko
