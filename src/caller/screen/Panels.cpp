// What opens over the screen: the new-game confirmation, the check board, the interval
// panel and the message panel with its field, ready-made texts, accept and drop.
#include <memory>
#include <string>

#include "caller/app/ViewController.h"

namespace banko {

void ViewController::showNewGameConfirmation() {
    // The same Danish words in every language.
    Alert alert;
    alert.title = "Nyt spil?";
    alert.message = "Dette spil slettes og et nyt kan begynde";
    alert.preferredStyle = 1;
    alert.actions.push_back({"Ja", 0, [this] { startNewGame(); }});
    alert.actions.push_back({"Nej", 0, {}});
    s.alerts.present(std::move(alert));
}

void ViewController::toggleCheckBoard() {
    // The board is never opened while numbers are called; a press then closes it.
    if (g.boolCheckShown || g.boolRunning) {
        if (g.viewCheck) g.viewCheck->removeFromSuperview();
        g.boolCheckShown = false;
        return;
    }
    g.boolCheckShown = true;
    buildCheckBoard();
    fadeInCheck();
    markCalledNumbers();
}

void ViewController::openIntervalPanel() {
    const double w = g.dblScreenWidth;
    g.boolPanelOpen = true;
    g.viewSeconds = addPanel(Rect{0, 70, w, 150}, Color::rgb255(200, 200, 255));
    makeLabel(0, g.arrText[8], Parent::IntervalPanel, Rect{1, 1, w, 20}, g.dblFontSize);

    struct Choice {
        int tag;
        const char* image;
        double x;
        double y;
    };
    // Four choices centred on fifths of the width above, five on sixths below.
    const Choice choices[] = {
        {602, "6", w / 5 - 25, 25},      {603, "7", 2 * w / 5 - 25, 25},  {604, "8", 3 * w / 5 - 25, 25},
        {605, "10", 4 * w / 5 - 25, 25}, {606, "12", w / 6 - 25, 75},     {607, "14", 2 * w / 6 - 25, 75},
        {608, "16", 3 * w / 6 - 25, 75}, {609, "18", 4 * w / 6 - 25, 75}, {610, "20", 5 * w / 6 - 25, 75},
    };
    for (const Choice& c : choices) makeButton(c.tag, c.image, Rect{c.x, c.y, 50, 50}, true, Parent::IntervalPanel);
    fadeInSeconds();
}

void ViewController::openMessagePanel() {
    const double w = g.dblScreenWidth;
    const double size = g.dblButtonSize;
    g.boolPanelOpen = true;
    g.viewMessage = addPanel(Rect{0, 90, w, 250}, Color::rgb255(200, 200, 200));
    makeLabel(0, "Besked til spillerne", Parent::MessagePanel, Rect{1, 1, w, 20}, g.dblFontSize);
    addMessageField(Rect{1, 30, w, 30}, Parent::MessagePanel);

    makeButton(901, "Message6", Rect{w / 2 - 1.5 * size, 70, size, size}, true, Parent::MessagePanel);
    makeButton(902, "Cancel4", Rect{w / 2 + 0.5 * size, 70, size, size}, true, Parent::MessagePanel);
    makeButton(911, "txt1", Rect{w / 2 - 2.5 * size, 170, size, size}, true, Parent::MessagePanel);
    makeButton(912, "txt2", Rect{w / 2 - 1.25 * size, 170, size, size}, true, Parent::MessagePanel);
    makeButton(913, "txt3", Rect{w / 2 + 0.25 * size, 170, size, size}, true, Parent::MessagePanel);
    makeButton(914, "txt4", Rect{w / 2 + 1.5 * size, 170, size, size}, true, Parent::MessagePanel);
    makeButton(915, "txtD", Rect{w / 2 - 0.25 * size, 140, size / 2, size / 2}, true, Parent::MessagePanel);
    fadeInMessage();

    // The panel opens with the message in force.
    if (g.txtMessage) g.txtMessage->text = g.strPlayerMessage;
}

std::shared_ptr<TextField> ViewController::addMessageField(Rect frame, Parent parent) {
    auto field = std::make_shared<TextField>(frame);
    g.txtMessage = field;
    field->placeholder = "Skriv her";
    field->fontSize = 15;
    field->borderStyle = 3;
    field->autocorrectionType = 2;
    field->keyboardType = 0;
    field->clearButtonMode = 1;
    field->contentVerticalAlignment = 0;
    if (View* into = parentView(parent)) into->addSubview(field);
    return field;
}

void ViewController::acceptMessage() {
    // Nothing is sent here: every later post carries the message.
    g.strPlayerMessage = g.txtMessage ? g.txtMessage->text : std::string();
    if (g.viewMessage) g.viewMessage->removeFromSuperview();
    g.boolPanelOpen = false;
}

void ViewController::dropMessage() {
    g.strPlayerMessage.clear();
    if (g.viewMessage) g.viewMessage->removeFromSuperview();
    g.boolPanelOpen = false;
}

void ViewController::putReadyMadeText(int tag) {
    if (!g.txtMessage) return;
    switch (tag) {
        case 911: g.txtMessage->text = "BANKO anuleret, vi fortsætter spillet!"; break;
        // Ends in a blank: the caller types the time after it.
        case 912: g.txtMessage->text = "Vi holder en pause og start igen kl "; break;
        case 913: g.txtMessage->text = "Vi tager lige 5 minutters pause!"; break;
        case 914: g.txtMessage->text = "Undskyld ventetiden, jeg checker spilleplader for dem som har BANKO."; break;
        case 915: g.txtMessage->text.clear(); break;
        default: break;
    }
}

// A panel is added fully transparent and fades in once the press has been handled. Each block
// reads its panel when it runs: a panel replaced meanwhile is the one that fades in.
void ViewController::fadeInCheck() {
    s.mainQueue.post([this] {
        if (g.viewCheck) s.animator.animateAlpha(*g.viewCheck, 1.0, 1.0);
    });
}

void ViewController::fadeInSeconds() {
    s.mainQueue.post([this] {
        if (g.viewSeconds) s.animator.animateAlpha(*g.viewSeconds, 1.0, 1.0);
    });
}

void ViewController::fadeInMessage() {
    s.mainQueue.post([this] {
        if (g.viewMessage) s.animator.animateAlpha(*g.viewMessage, 1.0, 1.0);
    });
}

}  // namespace banko
