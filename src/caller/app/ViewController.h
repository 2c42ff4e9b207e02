// The caller's one screen controller: every operation of the caller, over one GameState.
// Its operations are defined by subsystem: app/ (lifecycle), calling/, screen/, serverlink/.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "caller/app/GameState.h"
#include "caller/app/Services.h"
#include "platform/ViewTree.h"

namespace banko {

// Where a panel's content goes; a panel that does not exist drops what is made for it.
enum class Parent { Root, CheckBoard, IntervalPanel, MessagePanel };

// Main thread only. Owns the GameState and the screen's root view for one run of the program.
class ViewController {
public:
    ViewController(Services& services, ServerConfig config);

    GameState& state() { return g; }
    const GameState& state() const { return g; }
    View& rootView() { return *root; }
    const ServerConfig& config() const { return serverConfig; }

    // Lifecycle (app/).
    void viewDidLoad();
    void viewDidAppear();  // schedules the one-second clock; each call schedules one more
    void getTime();        // the clock's action: runs callerTick

    // Caller tick and new game (calling/).
    void callerTick();
    int64_t secondsFromTimeText(const std::string& timeText);
    void startNewGame();

    // Announcer (calling/).
    void speakText(const std::string& text);
    void announce(const std::string& text);
    std::string numberCallText(int64_t number) const;

    // Saved game (calling/).
    void saveNumbers();
    void restoreSavedGame();
    void loadGameNumber();

    // Text table (screen/).
    void fillTextTable();  // from g.strLanguage

    // Layout (screen/).
    void screenMetrics();
    void buildMainScreen();
    void buildCheckBoard();
    std::shared_ptr<Label> makeLabel(int tag, const std::string& text, Parent parent, Rect frame, double fontSize);
    std::shared_ptr<Button> makeButton(int tag, const std::string& imageName, Rect frame, bool enabled, Parent parent);
    void showSeconds(int64_t seconds);
    void markCalledNumbers();

    // Button actions, panels, printing and the info page (screen/).
    void fcButtonAction(Button& sender);
    void showNewGameConfirmation();
    void toggleCheckBoard();
    void openIntervalPanel();
    void openMessagePanel();
    std::shared_ptr<TextField> addMessageField(Rect frame, Parent parent);
    void fadeInCheck();
    void fadeInSeconds();
    void fadeInMessage();
    void printCards();
    void openInfoPage();
    void acceptMessage();              // takes the field's text as the message to the players
    void dropMessage();                // withdraws the message to the players
    void putReadyMadeText(int tag);    // 911 to 915: a fixed text into the message field

    // Server link (serverlink/).
    void postGameRecord(const std::string& item1, const std::string& item2, const std::string& item3,
                        const std::string& item4, const std::string& item5);
    void postGameUpdate(const std::string& item1, const std::string& item2, const std::string& item3,
                        const std::string& item4);
    void stopForShout();
    void showServerLink(bool ok);
    void requestPlayerMessages();
    void readPlayerMessages(const std::string& reply);
    void deleteGameRecords(const std::string& table, const std::string& gameNo);

private:
    // Finds a label (or button) by tag in the root view and keeps it in lblWork (btnWork);
    // null when the tag names no view of that kind.
    Label* findLabel(int tag);
    Button* findButton(int tag);
    // A new panel on top of the screen, fully transparent until it is faded in.
    std::shared_ptr<ScrollView> addPanel(Rect frame, Color background);
    // Label 3 as the load step and a new game set it: the language code and the pool's size.
    void showPoolWithLanguage();
    // The panel a Parent names, or null when it does not exist.
    View* parentView(Parent parent);

    Services& s;
    ServerConfig serverConfig;
    GameState g;
    std::shared_ptr<View> root;
};

}  // namespace banko
