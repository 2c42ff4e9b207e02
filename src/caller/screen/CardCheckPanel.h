// The card check panel: the caller types a paper card's serial and sees the card with the called
// numbers marked, its complete rows picked out and the verdict for the game mode.
#pragma once

#include <functional>
#include <string>

#include "caller/screen/CardSource.h"
#include "caller/screen/PanelFader.h"
#include "caller/screen/ScreenViews.h"
#include "caller/screen/TypedSerial.h"
#include "caller/state/GameState.h"
#include "caller/state/PanelStates.h"
#include "caller/state/ScreenState.h"
#include "caller/state/TextState.h"

namespace banko {

// Main thread only. Reads the game and never changes it: opening, typing and looking up neither
// start nor stop the calling. REQUIRES: lives as long as its lookups may answer.
class CardCheckPanel {
public:
    // Says a verdict aloud, as the caller's other announcements are said.
    using SayVerdict = std::function<void(const std::string& verdict)>;

    CardCheckPanel(CardCheckState& panel, const ScreenGeometry& screen, const TextState& texts, const GameState& game,
                   ScreenViews& views, PanelFader& fader, CardSource& cards, SayVerdict sayVerdict);

    // Opens the panel with an empty field, the pad and a line that says what to type (or that
    // no card key is set up); when a phone claim named a card, opens on that card and looks it
    // up at once. Does nothing while the panel is open.
    void openCardCheck();
    // The pad's keys: a digit at the end of the field, the last character taken off it.
    void typeDigit(char digit);
    void deleteTyped();
    // Looks up the card the field names. A field that names no card gets the line that says
    // so and changes nothing else; a card found is shown, marked and judged, its verdict said
    // aloud, and the field emptied for the next serial.
    void lookUpTyped();
    void closeCardCheck();
    // The card a phone claim named, which the panel opens on next.
    void rememberClaimedCard(const std::string& serial);
    void fadeInCardCheck();

private:
    void lookUp(const TypedSerial& typed);
    void showCard(const std::string& shownSerial, const cards::CardRows& rows);
    void showLine(const std::string& line);
    std::string noSuchCardLine(const std::string& shownSerial) const;

    CardCheckState& panel;
    const ScreenGeometry& screen;
    const TextState& texts;
    const GameState& game;
    ScreenViews& views;
    PanelFader& fader;
    CardSource& cards;
    SayVerdict sayVerdict;
};

}  // namespace banko
