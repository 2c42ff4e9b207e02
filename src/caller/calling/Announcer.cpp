// Speaking, clicking when muted, the call text of a number, and the speech switch.
#include "caller/calling/Announcer.h"

#include "caller/screen/TextTable.h"

namespace banko {

namespace {

constexpr int mutedSound = 1100;

}  // namespace

Announcer::Announcer(Speech& synth, SystemSound& sound, GameState& g) : synth(synth), sound(sound), g(g) {}

void Announcer::speakText(const std::string& text) { synth.speak(text); }

void Announcer::announce(const std::string& text) {
    if (g.boolSpeak) {
        speakText(text);
    } else {
        sound.play(mutedSound);
    }
}

std::string Announcer::numberCallText(int64_t number) const {
    // The word carries its own trailing blank ("Nummer "). Before the table is filled there is
    // no word to say; the number alone is still a sensible call.
    const std::string word = g.arrText.size() > text::numberWord ? g.arrText[text::numberWord] : std::string();
    const std::string digits = std::to_string(number);
    return word + digits + " . " + word + digits;
}

void Announcer::switchSpeech(Button& speechButton) {
    // The confirmation is spoken both ways, also when speech has just been switched off.
    g.boolSpeak = !g.boolSpeak;
    speakText(g.arrText[g.boolSpeak ? text::speechOn : text::speechOff]);
    speechButton.imageName = g.boolSpeak ? "Speak" : "Pssst";
}

}  // namespace banko
