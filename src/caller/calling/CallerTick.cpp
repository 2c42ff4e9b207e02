// The once-a-second caller tick: reads the clock, polls, and draws a number when one is due.
#include <cstdio>
#include <string>

#include "caller/app/ViewController.h"

namespace banko {

namespace {

// "HH:mm:ss", 24-hour, ASCII digits: the text sent with every write.
std::string timeTextOf(const LocalDateTime& t) {
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", t.hour, t.minute, t.second);
    return text;
}

// Two characters at `pos` as a decimal integer with an optional sign; 0 when they are not one.
int64_t pairValue(const std::string& text, size_t pos) {
    if (pos >= text.size()) return 0;
    const std::string pair = text.substr(pos, 2);
    size_t i = 0;
    bool negative = false;
    if (i < pair.size() && (pair[i] == '+' || pair[i] == '-')) {
        negative = pair[i] == '-';
        ++i;
    }
    if (i == pair.size()) return 0;
    int64_t value = 0;
    for (; i < pair.size(); ++i) {
        if (pair[i] < '0' || pair[i] > '9') return 0;
        value = value * 10 + (pair[i] - '0');
    }
    return negative ? -value : value;
}

}  // namespace

int64_t ViewController::secondsFromTimeText(const std::string& timeText) {
    g.intNowSeconds = pairValue(timeText, 0) * 3600 + pairValue(timeText, 3) * 60 + pairValue(timeText, 6);
    return g.intNowSeconds;
}

void ViewController::callerTick() {
    const LocalDateTime now = s.clock.now();
    const std::string timeText = timeTextOf(now);
    secondsFromTimeText(timeText);

    // The time of day starts again at 0 after midnight, while a due time set before it may lie
    // near 86400. Counting whole days since the first tick keeps the due times of one run on
    // one line; on the first day the count is the time of day itself.
    const int64_t today = now.daysSinceEpoch();
    if (!g.intLaunchDay) g.intLaunchDay = today;
    g.intRunSeconds = (today - *g.intLaunchDay) * 86400 + g.intNowSeconds;

    requestPlayerMessages();
    if (Label* info = findLabel(1)) info->text = g.strInfoText;

    const bool due = g.intNextCallTime < g.intRunSeconds && g.boolRunning;
    if (due) {
        if (g.arrAllNumbers.empty()) {
            g.boolRunning = false;
            announce(g.arrText[6]);
            g.strInfoText = g.arrText[10];
            g.strStatusText = g.arrText[10];
            if (Button* start = findButton(102)) start->imageName = "BankoStart1";
        } else {
            const auto index = static_cast<int64_t>(s.random.uniformBelow(static_cast<uint32_t>(g.arrAllNumbers.size())));
            g.intRandom = index;
            g.intDrawIndex = index;
            const int64_t number = g.arrAllNumbers[static_cast<size_t>(g.intDrawIndex)];
            if (Label* display = findLabel(2)) display->text = std::to_string(number);
            g.strLastNumber = std::to_string(number);
            postGameRecord(g.strStatusText, g.strLastNumber, g.strGameNo, timeText, g.strPlayerMessage);
            announce(numberCallText(number));
            g.arrUsedNumbers.push_back(number);
            g.arrAllNumbers.erase(g.arrAllNumbers.begin() + g.intDrawIndex);
            saveNumbers();
        }
        if (Label* pool = findLabel(3)) pool->text = "(" + std::to_string(g.arrAllNumbers.size()) + ")";
        g.intNextCallTime = g.intRunSeconds + g.intSecondsBetween;
    }

    postGameUpdate(g.strStatusText, g.strLastNumber, g.strGameNo, g.strPlayerMessage);
}

}  // namespace banko
