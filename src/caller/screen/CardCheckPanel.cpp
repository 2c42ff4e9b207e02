// Opening the card check panel, typing a serial, looking the card up, and showing it judged.
#include "caller/screen/CardCheckPanel.h"

#include <utility>

#include "caller/screen/CardCheckLayout.h"
#include "caller/screen/CardVerdict.h"
#include "caller/screen/TextTable.h"
#include "caller/screen/ViewTags.h"

namespace banko {

namespace {

// The colours are set per cell: blank cells stay shaded, and showCard recolours only the cells
// holding numbers.
const Color kPanelColor = Color::rgb255(235, 225, 205);  // the paper of a printed card
const Color kBlankCell = Color::rgb255(200, 190, 170);   // shaded, as the blank squares on paper
const Color kNumberCell = Color::rgb255(255, 255, 255);
const Color kCalledCell = Color::rgb255(100, 255, 100);      // as on the check board
const Color kCompleteRowCell = Color::rgb255(255, 200, 60);  // every number of the row called

}  // namespace

CardCheckPanel::CardCheckPanel(CardCheckState& panel, const ScreenGeometry& screen, const TextState& texts,
                               const GameState& game, ScreenViews& views, PanelFader& fader, CardSource& cards,
                               SayVerdict sayVerdict)
    : panel(panel),
      screen(screen),
      texts(texts),
      game(game),
      views(views),
      fader(fader),
      cards(cards),
      sayVerdict(std::move(sayVerdict)) {}

// A second opening while the panel is shown does nothing, which keeps it from stacking duplicate
// views.
void CardCheckPanel::openCardCheck() {
    if (panel.boolCardCheckShown) return;
    panel.boolCardCheckShown = true;
    const CardCheckLayout layout(screen);
    const double f = layout.fontSize;
    panel.viewCardCheck = views.addPanel(layout.panel, kPanelColor);
    View* into = panel.viewCardCheck.get();

    views.makeLabel(tag::none, texts.arrText[text::cardCheckTitle], into, layout.title, f);
    auto field = std::make_shared<TextField>(layout.field);
    field->placeholder = "0012-3";
    field->fontSize = f;
    field->borderStyle = TextField::roundedRect;
    field->autocorrectionType = TextField::autocorrectionOff;
    field->clearButtonMode = TextField::clearWhileEditing;
    into->addSubview(field);
    // The field is stored before any lookup, because lookUpTyped reads the serial from
    // panel.txtSerial.
    panel.txtSerial = field;

    views.makeLabel(tag::cardCheckSerial, "", into, layout.serial, f);
    for (size_t row = 0; row < cards::kRows; ++row) {
        for (size_t column = 0; column < cards::kColumns; ++column) {
            // Each cell's tag encodes its row and column, which is how showCard finds it again.
            auto cell = views.makeLabel(tag::cardCheckCell(static_cast<int>(row), static_cast<int>(column)), "", into,
                                        layout.cell(row, column), f);
            cell->backgroundColor = kBlankCell;
        }
    }
    auto line = views.makeLabel(tag::cardCheckLine, "", into, layout.line, f);
    line->numberOfLines = 2;
    // The pad's digit, delete, look-up and close buttons come from the ButtonSpec rows whose home
    // is the card check panel.
    views.makeButtons(ButtonHome::CardCheckPanel, screen, into);
    fadeInCardCheck();

    showLine(texts.arrText[cards.isSetUp() ? text::typeSerial : text::noCardKey]);
    if (!panel.strClaimedSerial.empty()) {
        // The claimed serial is taken out and emptied, so it is looked up once only. Its "looking
        // up" line replaces the prompt just shown.
        field->text = std::exchange(panel.strClaimedSerial, std::string());
        lookUpTyped();
    }
}

void CardCheckPanel::typeDigit(char digit) {
    // Appends with no length limit. Before the panel is first opened, nothing happens.
    if (panel.txtSerial) panel.txtSerial->text += digit;
}

void CardCheckPanel::deleteTyped() {
    if (!panel.txtSerial) return;
    std::string& typed = panel.txtSerial->text;
    // A whole character: the continuation bytes of a UTF-8 sequence go with its first byte.
    while (!typed.empty() && (static_cast<unsigned char>(typed.back()) & 0xC0) == 0x80) typed.pop_back();
    if (!typed.empty()) typed.pop_back();
}

void CardCheckPanel::lookUpTyped() {
    if (!panel.boolCardCheckShown || !panel.txtSerial) return;
    const TypedSerial typed = readTypedSerial(panel.txtSerial->text);
    switch (typed.kind) {
        case TypedSerial::Kind::Malformed: showLine(texts.arrText[text::serialMalformed]); return;
        case TypedSerial::Kind::NoSuchCard: showLine(noSuchCardLine(typed.shown)); return;
        case TypedSerial::Kind::Card: lookUp(typed); return;
    }
}

void CardCheckPanel::lookUp(const TypedSerial& typed) {
    // Each request gets a new number. Only the answer whose number is still current gets shown.
    const int64_t asked = ++panel.intLookupCount;
    showLine(texts.arrText[text::lookingUp]);
    // The serial as shown is captured by value for the answer, which may arrive after this call
    // returns.
    cards.lookUp(typed.serial, [this, asked, shown = typed.shown](const CardLookup& found) {
        // A later lookup, or a closed panel, has taken its place.
        if (asked != panel.intLookupCount || !panel.boolCardCheckShown) return;
        if (found) {
            showCard(shown, *found);
            return;
        }
        switch (found.error()) {
            case CardLookupFailure::NoSuchCard: showLine(noSuchCardLine(shown)); return;
            case CardLookupFailure::NoCardKey: showLine(texts.arrText[text::noCardKey]); return;
            case CardLookupFailure::NoAnswer: showLine(texts.arrText[text::lookupFailed]); return;
        }
    });
}

void CardCheckPanel::showCard(const std::string& shownSerial, const cards::CardRows& rows) {
    views.showText(tag::cardCheckSerial, texts.arrText[text::cardWord] + " " + shownSerial);
    // A linear scan of the called numbers.
    const auto isCalled = [this](int n) {
        for (const int64_t called : game.arrUsedNumbers) {
            if (called == n) return true;
        }
        return false;
    };
    for (size_t row = 0; row < rows.size(); ++row) {
        bool complete = true;
        // A row counts as complete only when every one of its numbers has been called.
        for (const int n : rows[row]) complete = complete && isCalled(n);
        // Every column is reset to blank and then takes the number that belongs to it, so a card
        // shown earlier leaves no cells behind.
        for (int column = 0; column < cards::kColumns; ++column) {
            Label* cell = views.findLabel(tag::cardCheckCell(static_cast<int>(row), column));
            if (!cell) continue;
            cell->text.clear();
            cell->backgroundColor = kBlankCell;
            for (const int n : rows[row]) {
                if (cards::columnOf(n) != column) continue;
                cell->text = std::to_string(n);
                // Complete-row colouring outranks called, which outranks an uncalled number.
                cell->backgroundColor = complete ? kCompleteRowCell : isCalled(n) ? kCalledCell : kNumberCell;
            }
        }
    }
    const std::string verdict = verdictText(judgeCard(rows, game.arrUsedNumbers, game.intGameMode), texts.arrText);
    showLine(verdict);
    // The field is emptied after a verdict, so the next serial is typed fresh.
    if (panel.txtSerial) panel.txtSerial->text.clear();
    if (sayVerdict) sayVerdict(verdict);
}

void CardCheckPanel::showLine(const std::string& line) { views.showText(tag::cardCheckLine, line); }

std::string CardCheckPanel::noSuchCardLine(const std::string& shownSerial) const {
    return texts.arrText[text::noSuchCard] + " " + shownSerial;
}

void CardCheckPanel::closeCardCheck() {
    // The view is removed but the pointer is kept. Clearing the flag lets openCardCheck build a
    // new panel next time.
    if (panel.viewCardCheck) panel.viewCardCheck->removeFromSuperview();
    panel.boolCardCheckShown = false;
    ++panel.intLookupCount;  // an answer still on its way finds nothing to show
}

// If the panel is already shown, the serial waits for the next opening, since openCardCheck
// returns early while the panel is shown.
void CardCheckPanel::rememberClaimedCard(const std::string& serial) { panel.strClaimedSerial = serial; }

void CardCheckPanel::fadeInCardCheck() { fader.fadeInLater(panel.viewCardCheck); }

}  // namespace banko
