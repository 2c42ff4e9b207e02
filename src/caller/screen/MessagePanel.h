// The message panel: the message to the players, typed or ready-made, accepted or dropped.
#pragma once

#include <memory>

#include "caller/screen/PanelFader.h"
#include "caller/screen/ReadyMadeTexts.h"
#include "caller/screen/ScreenViews.h"
#include "caller/state/GameState.h"
#include "caller/state/PanelStates.h"
#include "caller/state/ScreenState.h"

namespace banko {

// Main thread only. Nothing is sent from here: every later post carries `strPlayerMessage`.
class MessagePanel {
public:
    MessagePanel(MessagePanelState& panel, PanelSlot& slot, const ScreenGeometry& screen, GameState& game,
                 ScreenViews& views, PanelFader& fader);

    // Opens the panel with the field (holding the message in force), accept and drop, and
    // the ready-made texts; marks a panel open.
    void openMessagePanel();
    // The text field, kept in `txtMessage`; it is made even when `parent` is null (a panel not
    // opened yet), and then added nowhere.
    std::shared_ptr<TextField> addMessageField(Rect frame, View* parent);
    // Takes the field's text as the message to the players and closes the panel.
    void acceptMessage();
    // Withdraws the message to the players and closes the panel.
    void dropMessage();
    // Puts the ready-made text into the field; or empties it. Nothing without a field.
    void putReadyMadeText(const ReadyMadeText& text);
    void clearField();
    void fadeInMessage();

private:
    void closePanel();

    MessagePanelState& panel;
    PanelSlot& slot;
    const ScreenGeometry& screen;
    GameState& game;
    ScreenViews& views;
    PanelFader& fader;
};

}  // namespace banko
