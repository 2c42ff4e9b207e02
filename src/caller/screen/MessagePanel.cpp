// Opening the message panel, its field and ready-made texts, and accepting or dropping the message.
#include "caller/screen/MessagePanel.h"

#include <string>

#include "caller/screen/ViewTags.h"

namespace banko {

MessagePanel::MessagePanel(MessagePanelState& panel, PanelSlot& slot, const ScreenGeometry& screen, GameState& game,
                           ScreenViews& views, PanelFader& fader)
    : panel(panel), slot(slot), screen(screen), game(game), views(views), fader(fader) {}

// Marks a panel open before anything is built. The panel comes from addPanel fully transparent and
// only becomes visible when the fade that fadeInMessage queues runs, after this press has been
// handled. Because of that, filling the field after the fade is queued still shows the text from
// the start.
void MessagePanel::openMessagePanel() {
    const double w = screen.dblScreenWidth;
    slot.boolPanelOpen = true;
    panel.viewMessage = views.addPanel(Rect{0, 90, w, 250}, Color::rgb255(200, 200, 200));
    View* into = panel.viewMessage.get();
    views.makeLabel(tag::none, "Besked til spillerne", into, Rect{1, 1, w, 20}, screen.dblFontSize);
    // Replaces panel.txtMessage with this new field, so the fill below and the later accept,
    // ready-made text and clear calls all reach the field of this panel.
    addMessageField(Rect{1, 30, w, 30}, into);
    views.makeButtons(ButtonHome::MessagePanel, screen, into);
    fadeInMessage();

    // Shows the message in force, which is empty after a drop, so reopening the panel shows the
    // last text that was accepted.
    if (panel.txtMessage) panel.txtMessage->text = game.strPlayerMessage;
}

std::shared_ptr<TextField> MessagePanel::addMessageField(Rect frame, View* parent) {
    auto field = std::make_shared<TextField>(frame);
    panel.txtMessage = field;
    field->placeholder = "Skriv her";
    field->fontSize = 15;
    field->borderStyle = TextField::roundedRect;
    field->autocorrectionType = TextField::autocorrectionOff;
    field->keyboardType = TextField::defaultKeyboard;
    field->clearButtonMode = TextField::clearWhileEditing;
    field->contentVerticalAlignment = TextField::centredVertically;
    if (parent) parent->addSubview(field);
    return field;
}

void MessagePanel::acceptMessage() {
    // With no field the message becomes empty, the same as a drop.
    game.strPlayerMessage = panel.txtMessage ? panel.txtMessage->text : std::string();
    closePanel();
}

void MessagePanel::dropMessage() {
    game.strPlayerMessage.clear();
    closePanel();
}

// Only detaches the view: viewMessage and txtMessage keep holding the old panel and field until
// the next open replaces them.
void MessagePanel::closePanel() {
    if (panel.viewMessage) panel.viewMessage->removeFromSuperview();
    slot.boolPanelOpen = false;
}

// Replaces the whole field rather than appending. For readyMadeText2 the text ends in a blank, so
// the caller's typing continues straight after "kl ".
void MessagePanel::putReadyMadeText(const ReadyMadeText& text) {
    if (panel.txtMessage) panel.txtMessage->text = text.text;
}

void MessagePanel::clearField() {
    if (panel.txtMessage) panel.txtMessage->text.clear();
}

void MessagePanel::fadeInMessage() { fader.fadeInLater(panel.viewMessage); }

}  // namespace banko
