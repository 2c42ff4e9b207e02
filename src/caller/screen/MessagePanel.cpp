// Opening the message panel, its field and ready-made texts, and accepting or dropping the message.
#include "caller/screen/MessagePanel.h"

#include <string>

#include "caller/screen/ViewTags.h"

namespace banko {

MessagePanel::MessagePanel(GameState& g, ScreenViews& views, PanelFader& fader) : g(g), views(views), fader(fader) {}

void MessagePanel::openMessagePanel() {
    const double w = g.dblScreenWidth;
    const double size = g.dblButtonSize;
    g.boolPanelOpen = true;
    g.viewMessage = views.addPanel(Rect{0, 90, w, 250}, Color::rgb255(200, 200, 200));
    views.makeLabel(tag::none, "Besked til spillerne", Parent::MessagePanel, Rect{1, 1, w, 20}, g.dblFontSize);
    addMessageField(Rect{1, 30, w, 30}, Parent::MessagePanel);

    const auto button = [&](int tag, const char* image, Rect frame) {
        views.makeButton(tag, image, frame, true, Parent::MessagePanel);
    };
    button(tag::acceptMessage, "Message6", Rect{w / 2 - 1.5 * size, 70, size, size});
    button(tag::dropMessage, "Cancel4", Rect{w / 2 + 0.5 * size, 70, size, size});
    button(tag::firstReadyMadeText, "txt1", Rect{w / 2 - 2.5 * size, 170, size, size});
    button(tag::firstReadyMadeText + 1, "txt2", Rect{w / 2 - 1.25 * size, 170, size, size});
    button(tag::firstReadyMadeText + 2, "txt3", Rect{w / 2 + 0.25 * size, 170, size, size});
    button(tag::firstReadyMadeText + 3, "txt4", Rect{w / 2 + 1.5 * size, 170, size, size});
    button(tag::clearField, "txtD", Rect{w / 2 - 0.25 * size, 140, size / 2, size / 2});
    fadeInMessage();

    if (g.txtMessage) g.txtMessage->text = g.strPlayerMessage;
}

std::shared_ptr<TextField> MessagePanel::addMessageField(Rect frame, Parent parent) {
    auto field = std::make_shared<TextField>(frame);
    g.txtMessage = field;
    field->placeholder = "Skriv her";
    field->fontSize = 15;
    field->borderStyle = 3;
    field->autocorrectionType = 2;
    field->keyboardType = 0;
    field->clearButtonMode = 1;
    field->contentVerticalAlignment = 0;
    if (View* into = views.parentView(parent)) into->addSubview(field);
    return field;
}

void MessagePanel::acceptMessage() {
    g.strPlayerMessage = g.txtMessage ? g.txtMessage->text : std::string();
    closePanel();
}

void MessagePanel::dropMessage() {
    g.strPlayerMessage.clear();
    closePanel();
}

void MessagePanel::closePanel() {
    if (g.viewMessage) g.viewMessage->removeFromSuperview();
    g.boolPanelOpen = false;
}

void MessagePanel::putReadyMadeText(int tag) {
    if (!g.txtMessage) return;
    switch (tag) {
        case tag::firstReadyMadeText: g.txtMessage->text = "BANKO anuleret, vi fortsætter spillet!"; break;
        // Ends in a blank: the caller types the time after it.
        case tag::firstReadyMadeText + 1: g.txtMessage->text = "Vi holder en pause og start igen kl "; break;
        case tag::firstReadyMadeText + 2: g.txtMessage->text = "Vi tager lige 5 minutters pause!"; break;
        case tag::firstReadyMadeText + 3:
            g.txtMessage->text = "Undskyld ventetiden, jeg checker spilleplader for dem som har BANKO.";
            break;
        case tag::clearField: g.txtMessage->text.clear(); break;
        default: break;
    }
}

void MessagePanel::fadeInMessage() { fader.fadeInLater(g.viewMessage); }

}  // namespace banko
