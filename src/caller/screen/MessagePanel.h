// The message panel: the message to the players, typed or ready-made, accepted or dropped.
#pragma once

#include <memory>

#include "caller/app/GameState.h"
#include "caller/screen/PanelFader.h"
#include "caller/screen/ScreenViews.h"

namespace banko {

// Main thread only. Nothing is sent from here: every later post carries `strPlayerMessage`.
class MessagePanel {
public:
    MessagePanel(GameState& g, ScreenViews& views, PanelFader& fader);

    // Opens the panel with the field (holding the message in force), accept and drop, and
    // the ready-made texts; marks a panel open.
    void openMessagePanel();
    // The text field, kept in `txtMessage`; it is made even when `parent` does not exist.
    std::shared_ptr<TextField> addMessageField(Rect frame, Parent parent);
    // Takes the field's text as the message to the players and closes the panel.
    void acceptMessage();
    // Withdraws the message to the players and closes the panel.
    void dropMessage();
    // Puts the ready-made text of that button (911 to 914) into the field; 915 empties it.
    void putReadyMadeText(int tag);
    void fadeInMessage();

private:
    void closePanel();

    GameState& g;
    ScreenViews& views;
    PanelFader& fader;
};

}  // namespace banko
