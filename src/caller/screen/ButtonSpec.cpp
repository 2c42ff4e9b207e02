// The table of buttons: the main screen's rows, and the rows made from the interval choices and
// the ready-made texts.
#include "caller/screen/ButtonSpec.h"

#include <algorithm>

#include "caller/screen/CardCheckLayout.h"
#include "caller/screen/CardCheckPad.h"
#include "caller/screen/IntervalChoices.h"
#include "caller/screen/ReadyMadeTexts.h"

namespace banko {

namespace {

using Screen = ScreenGeometry;

// Each placement rule is a captureless lambda turned into a plain function pointer by the unary
// plus, so it fits Placement::rule. These rows leave the slot at 0 and ignore it. The worked
// numbers below take a screen 600 wide with buttons 100 square.
constexpr std::array mainScreenButtons = {
    ButtonSpec{.tag = tag::newGame,
               .images = {"Reset_Red"},
               .placement = {+[](const Screen& s, size_t) {
                   // Flush left, 8 from the edge and 25 below the button row. The speech button
                   // mirrors it on the right.
                   return Rect{8, s.dblButtonRowY + 25, s.dblButtonSize, s.dblButtonSize};
               }},
               .action = ButtonAction::NewGame,
               .key = 'N',
               .names = {"Nyt spil", "Nytt spill", "New game"}},
    ButtonSpec{.tag = tag::startPause,
               .images = {image::startStopped, image::startRunning},
               .placement = {+[](const Screen& s, size_t) {
                   // Lifted 45 above the row. With width 600 its left edge is at 108.
                   return Rect{s.dblScreenWidth / 6 + 8, s.dblButtonRowY - 45, s.dblButtonSize, s.dblButtonSize};
               }},
               .action = ButtonAction::StartPause,
               .key = spaceKey,
               .names = {"Start eller pause", "Start eller pause", "Start or pause"}},
    ButtonSpec{.tag = tag::message,
               .images = {"WM"},
               .placement = {+[](const Screen& s, size_t) {
                   const double w = s.dblScreenWidth;
                   // Centred on the middle of the screen: w 600 and size 100 give x 250, so the
                   // button spans 250 to 350.
                   return Rect{w - w / 2 - s.dblButtonSize / 2, s.dblButtonRowY, s.dblButtonSize, s.dblButtonSize};
               }},
               .action = ButtonAction::Message,
               .key = 'M',
               .names = {"Besked til spillerne", "Melding til spillerne", "Message to the players"}},
    ButtonSpec{.tag = tag::gameMode,
               .images = image::gameModes,
               .placement = {+[](const Screen& s, size_t) {
                   const double w = s.dblScreenWidth;
                   const double size = s.dblButtonSize;
                   // Centred on two thirds of the width plus 8: 600 − 50 − (200 − 8) gives a left
                   // edge of 358, so the centre is at 408.
                   return Rect{w - size / 2 - (w / 3 - 8), s.dblButtonRowY - 45, size, size};
               }},
               .action = ButtonAction::GameMode,
               .key = 'G',
               .names = {"Spilform", "Spilleform", "Game mode"}},
    ButtonSpec{.tag = tag::speech,
               .images = {image::speechOn, image::speechOff},
               .placement = {+[](const Screen& s, size_t) {
                   const double size = s.dblButtonSize;
                   // Right edge 8 from the screen's right edge: 600 − 100 − 8 gives 492.
                   return Rect{s.dblScreenWidth - size - 8, s.dblButtonRowY + 25, size, size};
               }},
               .action = ButtonAction::Speech,
               .key = 'S',
               .names = {"Tale til eller fra", "Tale på eller av", "Speech on or off"}},
    ButtonSpec{.tag = tag::infoPage,
               .images = {"question-mark"},
               .placement = {+[](const Screen& s, size_t) {
                   const double size = s.dblButtonSize;
                   // A smaller button, 25 under the others' size, placed lower than the print and
                   // check board row.
                   return Rect{8, s.dblButtonRowY + size + 30, size - 25, size - 25};
               }},
               .action = ButtonAction::InfoPage,
               .names = {"Hallens informationsside", "Hallens informasjonsside", "The hall's information page"}},
    ButtonSpec{.tag = tag::print,
               .images = {"Print"},
               .placement = {+[](const Screen& s, size_t) {
                   const double size = s.dblButtonSize;
                   // Centred on a third of the width: 200 − 50 gives 150.
                   return Rect{s.dblScreenWidth / 3 - size / 2, s.dblButtonRowY + size + 15, size, size};
               }},
               .action = ButtonAction::Print,
               .key = 'P',
               .names = {"Udskriv bankopladerne", "Skriv ut bankoplatene", "Print the bingo cards"}},
    ButtonSpec{.tag = tag::checkBoard,
               .images = {"Green_Check"},
               .placement = {+[](const Screen& s, size_t) {
                   const double w = s.dblScreenWidth;
                   const double size = s.dblButtonSize;
                   // Centred on two thirds of the width: 400 − 50 gives 350. It shares its height
                   // with the print button.
                   return Rect{w - w / 3 - size / 2, s.dblButtonRowY + size + 15, size, size};
               }},
               .action = ButtonAction::CheckBoard,
               .key = 'C',
               .names = {"Kontroltavle", "Kontrolltavle", "Check board"}},
    ButtonSpec{.tag = tag::interval,
               .images = {"watch"},
               .placement = {+[](const Screen& s, size_t) {
                   const double size = s.dblButtonSize;
                   // The left edge is w − size + 25 and the width is size − 25, so the right edge
                   // always meets the screen's right edge. With size 100 the button spans 525 to
                   // 600.
                   return Rect{s.dblScreenWidth - (size - 17 - 8), s.dblButtonRowY + size + 30, size - 25, size - 25};
               }},
               .action = ButtonAction::Interval,
               .key = 'I',
               .names = {"Sekunder mellem numrene", "Sekunder mellom tallene", "Seconds between numbers"}},
    ButtonSpec{
        .tag = tag::serverLink,
        .images = {image::linkDown, image::linkUp},
        .placement = {+[](const Screen& s, size_t) {
            const double size = s.dblButtonSize;
            // The row has no action and no key, so it keeps ButtonAction::None, and its tooltip is
            // its name alone.
            return Rect{s.dblScreenWidth / 2 - (size - 40) / 2, s.dblButtonRowY + size + 70, size - 40, size - 40};
        }},
        .names = {"Forbindelse til spilserveren", "Forbindelse til spilltjeneren", "Link to the game server"}},
    // Made after the views of the original screen. Between the print button and the check
    // board, above the server indicator; low enough that an open check board leaves its middle
    // free, so K reaches it.
    ButtonSpec{.tag = tag::cardCheck,
               .images = {"CardCheck"},
               .placement = {+[](const Screen& s, size_t) {
                   const double size = s.dblButtonSize;
                   // The gap between the print button's right edge and the check board's left edge
                   // is w/3 − size. Capping the side at that minus 4 leaves at least 2 on each
                   // side, and the cap of 40 applies on wide screens. With w 600 and size 100 the
                   // gap is 96, so the side is 40.
                   const double side = std::min(40.0, s.dblScreenWidth / 3 - size - 4);
                   // The bottom edge lands at rowY + size + 68, 2 above the top of the server
                   // indicator, which starts at + 70.
                   return Rect{s.dblScreenWidth / 2 - side / 2, s.dblButtonRowY + size + 68 - side, side, side};
               }},
               .action = ButtonAction::CardCheck,
               .key = 'K',
               .names = {"Tjek en plade", "Sjekk en plate", "Check a card"}},
};

// The first four choices centred on fifths of the width above, the other five on sixths below.
Rect intervalChoiceFrame(const Screen& s, size_t slot) {
    // Slots 0 to 3 fill the upper row.
    constexpr size_t upperRow = 4;
    const double w = s.dblScreenWidth;
    const bool upper = slot < upperRow;
    const double centre =
        upper ? static_cast<double>(slot + 1) * w / 5 : static_cast<double>(slot + 1 - upperRow) * w / 6;
    // The 50 by 50 frames do not scale with the button size.
    return Rect{centre - 25, upper ? 25.0 : 75.0, 50, 50};
}

// Each choice's tag, image and seconds come from the intervalChoices table. The slot indexes both
// that table and the frame rule, so the panel's order follows the table. The seconds fill "%1" in
// the names through buttonName.
constexpr ButtonSpec intervalChoiceButton(size_t slot) {
    const IntervalChoice& choice = intervalChoices[slot];
    return {.tag = choice.tag,
            .home = ButtonHome::IntervalPanel,
            .images = {choice.image},
            .placement = {intervalChoiceFrame, slot},
            .action = ButtonAction::ChooseInterval,
            .names = {"%1 sekunder", "%1 sekunder", "%1 seconds"},
            .nameNumber = static_cast<int>(choice.seconds)};
}

// With size 100 and w 600 this spans 150 to 250. The drop button spans 350 to 450, so the pair
// sits centred with one button width between them.
constexpr ButtonSpec acceptMessageButton{.tag = tag::acceptMessage,
                                         .home = ButtonHome::MessagePanel,
                                         .images = {"Message6"},
                                         .placement = {+[](const Screen& s, size_t) {
                                             const double size = s.dblButtonSize;
                                             return Rect{s.dblScreenWidth / 2 - 1.5 * size, 70, size, size};
                                         }},
                                         .action = ButtonAction::AcceptMessage,
                                         .names = {"Send beskeden", "Send meldingen", "Send the message"}};

// Esc closes the message panel here. The card check panel's close button has Esc too, which the
// uniqueness check allows because their homes differ.
constexpr ButtonSpec dropMessageButton{
    .tag = tag::dropMessage,
    .home = ButtonHome::MessagePanel,
    .images = {"Cancel4"},
    .placement = {+[](const Screen& s, size_t) {
        const double size = s.dblButtonSize;
        return Rect{s.dblScreenWidth / 2 + 0.5 * size, 70, size, size};
    }},
    .action = ButtonAction::DropMessage,
    .key = escapeKey,
    .names = {"Slet beskeden og luk", "Slett meldingen og lukk", "Withdraw the message and close"}};

// A row of four below the field, the middle gap a little wider than the others.
Rect readyMadeTextFrame(const Screen& s, size_t slot) {
    // The array is sized by the number of ready-made texts, so listing more offsets than texts
    // fails to compile. With size 100 the four buttons span 50–150, 175–275, 325–425 and 450–550:
    // gaps of 25, 50 and 25.
    constexpr std::array<double, readyMadeTexts.size()> buttonsFromMiddle = {-2.5, -1.25, 0.25, 1.5};
    const double size = s.dblButtonSize;
    return Rect{s.dblScreenWidth / 2 + buttonsFromMiddle[slot] * size, 170, size, size};
}

constexpr ButtonSpec readyMadeTextButton(size_t slot) {
    const ReadyMadeText& text = readyMadeTexts[slot];
    return {.tag = text.tag,
            .home = ButtonHome::MessagePanel,
            .images = {text.image},
            .placement = {readyMadeTextFrame, slot},
            .action = ButtonAction::ReadyMadeText,
            .names = {"Færdig tekst %1", "Ferdig tekst %1", "Ready-made text %1"},
            .nameNumber = static_cast<int>(slot + 1)};
}

// The button is half size and centred on the middle of the screen, at y 140, just above the
// ready-made row at 170.
constexpr ButtonSpec clearFieldButton{.tag = tag::clearField,
                                      .home = ButtonHome::MessagePanel,
                                      .images = {"txtD"},
                                      .placement = {+[](const Screen& s, size_t) {
                                          const double size = s.dblButtonSize;
                                          return Rect{s.dblScreenWidth / 2 - 0.25 * size, 140, size / 2, size / 2};
                                      }},
                                      .action = ButtonAction::ClearField,
                                      .names = {"Tøm feltet", "Tøm feltet", "Empty the field"}};

// The layout is rebuilt for each key, so the pad's buttons and the panel draw from the same
// arithmetic.
Rect padKeyFrame(const Screen& s, size_t slot) { return CardCheckLayout(s).padKey(slot); }

// The key is the ASCII digit itself. Subtracting '0' turns '7' into 7, so the name "%1" reads "7".
constexpr ButtonSpec padDigitButton(size_t slot) {
    const PadDigit& digit = padDigits[slot];
    return {.tag = digit.tag,
            .home = ButtonHome::CardCheckPanel,
            .images = {digit.image},
            .placement = {padKeyFrame, slot},
            .action = ButtonAction::TypeDigit,
            .key = digit.digit,
            .names = {"%1", "%1", "%1"},
            .nameNumber = digit.digit - '0'};
}

// The two keys after the digits on the pad's lower row.
constexpr ButtonSpec padDeleteButton{.tag = tag::padDelete,
                                     .home = ButtonHome::CardCheckPanel,
                                     .images = {"keyBack"},
                                     .placement = {padKeyFrame, padDigits.size()},
                                     .action = ButtonAction::DeleteTyped,
                                     .key = backspaceKey,
                                     .names = {"Slet sidste tegn", "Slett siste tegn", "Delete the last character"}};

constexpr ButtonSpec padLookUpButton{.tag = tag::padLookUp,
                                     .home = ButtonHome::CardCheckPanel,
                                     .images = {"keyCheck"},
                                     .placement = {padKeyFrame, padDigits.size() + 1},
                                     .action = ButtonAction::LookUpCard,
                                     .key = enterKey,
                                     .names = {"Find pladen", "Finn platen", "Look up the card"}};

// The frame comes from the layout's closeButton rectangle, in the panel's coordinates.
constexpr ButtonSpec closeCardCheckButton{
    .tag = tag::closeCardCheck,
    .home = ButtonHome::CardCheckPanel,
    .images = {"CloseCardCheck"},
    .placement = {+[](const Screen& s, size_t) { return CardCheckLayout(s).closeButton; }},
    .action = ButtonAction::CloseCardCheck,
    .key = escapeKey,
    .names = {"Luk pladetjekket", "Lukk platesjekken", "Close the card check"}};

// 10 digits plus the 2 keys must equal the 12 slots of CardCheckLayout, or padKey would be asked
// for a place off the pad.
static_assert(padDigits.size() + 2 == CardCheckLayout::padSlots, "the pad's digits and its two keys fill it");

// The table is built by a lambda run at compile time. The three literal 3s count accept, drop and
// clear, and delete, look-up and close. Adding a row without growing the size writes past the
// array, and the constant evaluation then fails.
constexpr auto allButtons = [] {
    std::array<ButtonSpec,
               mainScreenButtons.size() + intervalChoices.size() + 3 + readyMadeTexts.size() + padDigits.size() + 3>
        rows{};
    // n counts the rows filled so far.
    size_t n = 0;
    for (const ButtonSpec& row : mainScreenButtons) rows[n++] = row;
    for (size_t slot = 0; slot < intervalChoices.size(); ++slot) rows[n++] = intervalChoiceButton(slot);
    // In the order the message panel makes them.
    rows[n++] = acceptMessageButton;
    rows[n++] = dropMessageButton;
    for (size_t slot = 0; slot < readyMadeTexts.size(); ++slot) rows[n++] = readyMadeTextButton(slot);
    rows[n++] = clearFieldButton;
    for (size_t slot = 0; slot < padDigits.size(); ++slot) rows[n++] = padDigitButton(slot);
    rows[n++] = padDeleteButton;
    rows[n++] = padLookUpButton;
    rows[n++] = closeCardCheckButton;
    return rows;
}();

// A tag finds one button, and a key presses one; Esc presses one in each panel.
constexpr bool tagsAndKeysAreUnique() {
    // Every pair is compared once, j after i, at compile time.
    for (size_t i = 0; i < allButtons.size(); ++i) {
        for (size_t j = i + 1; j < allButtons.size(); ++j) {
            const ButtonSpec& a = allButtons[i];
            const ButtonSpec& b = allButtons[j];
            if (a.tag == b.tag) return false;
            // Buttons with no key never clash with each other.
            const bool sameKey = a.key != noKey && a.key == b.key;
            // A shared key passes only when it is Esc and the two homes differ. Any other shared
            // key, or Esc twice in one home, fails.
            if (sameKey && (a.key != escapeKey || a.home == b.home)) return false;
        }
    }
    return true;
}
// A duplicate tag or a clashing key stops the build here instead of surfacing as a wrong button at
// run time.
static_assert(tagsAndKeysAreUnique());

}  // namespace

// The span views a static array, so it stays valid for the life of the program.
std::span<const ButtonSpec> buttonSpecs() { return allButtons; }

const ButtonSpec* buttonSpecWithTag(int tag) {
    // A linear search. Tags are unique, so at most one row can match.
    const auto row =
        std::find_if(allButtons.begin(), allButtons.end(), [tag](const ButtonSpec& b) { return b.tag == tag; });
    return row == allButtons.end() ? nullptr : &*row;
}

const ButtonSpec* buttonSpecWithKey(char key) {
    // Without this guard, noKey would match the first row that has no key, the info page button.
    if (key == noKey) return nullptr;
    const auto row =
        std::find_if(allButtons.begin(), allButtons.end(), [key](const ButtonSpec& b) { return b.key == key; });
    return row == allButtons.end() ? nullptr : &*row;
}

std::string buttonName(const ButtonSpec& spec, Language language) {
    std::string name = spec.names[static_cast<size_t>(language)];
    // Only the first "%1" is replaced, and its 2 characters become the number. For example, "%1
    // sekunder" with nameNumber 16 gives "16 sekunder". A name with no "%1" ignores nameNumber.
    const auto number = name.find("%1");
    if (number != std::string::npos) name.replace(number, 2, std::to_string(spec.nameNumber));
    return name;
}

std::string keyName(char key, Language language) {
    constexpr Names spaceBar = {"mellemrum", "mellomrom", "Space"};
    constexpr Names backspace = {"tilbage", "tilbake", "Backspace"};
    switch (key) {
        case noKey: return {};
        case spaceKey: return spaceBar[static_cast<size_t>(language)];
        case escapeKey: return "Esc";
        case enterKey: return "Enter";
        case backspaceKey: return backspace[static_cast<size_t>(language)];
        // Any other key names itself: 'N' gives "N" and '7' gives "7".
        default: return std::string(1, key);
    }
}

std::string buttonToolTip(const ButtonSpec& spec, Language language) {
    const std::string name = buttonName(spec, language);
    const std::string key = keyName(spec.key, language);
    // Buttons without a key, such as the info page and the server indicator, get their bare name.
    return key.empty() ? name : name + " (" + key + ")";
}

}  // namespace banko
